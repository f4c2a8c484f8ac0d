# Fails when a file under the window's core (src/ui/core) includes the drawing: the window's element
# trees (ui/window), the filter controls (ui/filters) or the settings page (ui/settings). The core sits
# below the drawing; the drawing hands it the frame function.
file(GLOB_RECURSE files ${CORE}/*.h ${CORE}/*.cpp)
set(found "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]ui/(window|filters|settings)/")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name ${CORE} ${file})
    string(APPEND found "  ${name}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "src/ui/core includes the drawing:\n${found}")
endif()
list(LENGTH files count)
message(STATUS "${count} files of src/ui/core include nothing of the drawing")
