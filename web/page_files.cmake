# Run after the page is linked: the icons and the manifest beside it, and the service worker
# with a version made from the page's own files, so every new build replaces the cached one.
#   cmake -DSRC=web -DPAGE=build-web/page -P page_files.cmake
file(MAKE_DIRECTORY "${PAGE}/icons")
file(GLOB icons "${SRC}/icons/*.png")
file(COPY ${icons} DESTINATION "${PAGE}/icons")
file(COPY "${SRC}/manifest.webmanifest" DESTINATION "${PAGE}")
# A browser asks for /favicon.ico before it reads the page's link; both are the small icon.
file(COPY_FILE "${SRC}/icons/icon-32.png" "${PAGE}/favicon.png")
file(COPY_FILE "${SRC}/icons/icon-32.png" "${PAGE}/favicon.ico")
set(parts "")
foreach(f index.html index.js index.wasm index.data level.js level.data music.js music.data
          manifest.webmanifest)
  file(SHA256 "${PAGE}/${f}" h)
  string(APPEND parts "${h}")
endforeach()
string(SHA256 version "${parts}")
string(SUBSTRING "${version}" 0 16 PROWL_PAGE_VERSION)
configure_file("${SRC}/sw.js" "${PAGE}/sw.js" @ONLY)

# Each text and data file also as brotli and gzip, beside it, for a server to send to a browser
# that takes them (web/serve.py does; docs/page.md says how for others). PNGs are compressed
# already. Brotli is left out where the tool is missing; gzip is everywhere.
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli)
file(GLOB packed "${PAGE}/*.html" "${PAGE}/*.js" "${PAGE}/*.wasm" "${PAGE}/*.data"
     "${PAGE}/*.webmanifest")
foreach(f ${packed})
  execute_process(COMMAND "${GZIP}" -9 -n -k -f "${f}" COMMAND_ERROR_IS_FATAL ANY)
  if(BROTLI)
    execute_process(COMMAND "${BROTLI}" -q 11 -f -k "${f}" COMMAND_ERROR_IS_FATAL ANY)
  else()
    file(REMOVE "${f}.br")  # an older copy would no longer match its file
  endif()
endforeach()
