# Which folders under src/ make each library. Both builds (native, and the browser's in web/)
# read this file, so they compile the same files: a new file joins the library of its folder.
# ARCHITECTURE.md says which folder a job belongs in and which folders each may include.
#   core      engine, game, services and the headless commands (no SDL, GL or fonts' GL side)
#   frontend  the front-end core every front end shares: GL ES renderer, painter, input rules,
#             mixer, ad overlays, the frame step
#   window    the SDL window, its events and sound (native only)
#   page      the web page and the browser's services (browser only)
set(PROWL_CORE_FOLDERS platform engine profile services gameplay world menu shop quests host
                         screen app)
set(PROWL_FRONTEND_FOLDERS frontend)
set(PROWL_WINDOW_FOLDERS window)
set(PROWL_PAGE_FOLDERS web)
# Each program's entry (its main), built into that program alone.
set(PROWL_ENTRY_FILES app/main.cpp app/write_icon.cpp web/page.cpp)

# prowl_folder_sources(OUT SRC_DIR FOLDER...): the .cpp files of the folders, entries left out.
function(prowl_folder_sources out src)
  set(files)
  foreach(folder ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS "${src}/${folder}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  foreach(entry ${PROWL_ENTRY_FILES})
    list(REMOVE_ITEM files "${src}/${entry}")
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
