# cmake -DJSON=FILE -DOUT=DIR -P cmake/catalogue_probe.cmake: writes DIR/catalogue_data.h from FILE
# as the build does, or stops naming what is wrong (tests/app/catalogue_test.cpp runs it).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/catalogue.cmake)
prowl_catalogue_header("${JSON}" "${OUT}")
