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
foreach(f index.html index.js index.wasm index.data manifest.webmanifest)
  file(SHA256 "${PAGE}/${f}" h)
  string(APPEND parts "${h}")
endforeach()
string(SHA256 version "${parts}")
string(SUBSTRING "${version}" 0 16 PROWL_PAGE_VERSION)
configure_file("${SRC}/sw.js" "${PAGE}/sw.js" @ONLY)
