# The folders that an install makes take their modes from the umask (700
# under umask 077, so that only root could read an installed manual page),
# where the files in them take 644 and 755 from their rules. Run twice by
# the install: before its first file, to note which of its folders are not
# there yet, and after its last, to make those 755. Folders that were there
# keep their modes.
#   CLASSNO_INSTALL_FOLDERS: the folders the install writes, under the prefix
#   CLASSNO_FOLDERS_STEP: note or set
if(CLASSNO_FOLDERS_STEP STREQUAL "note")
  set(classno_made_folders "")
  foreach(folder IN LISTS CLASSNO_INSTALL_FOLDERS)
    set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${folder}")
    while(NOT EXISTS "${path}" AND NOT path STREQUAL "" AND NOT path STREQUAL "/")
      list(APPEND classno_made_folders "${path}")
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
  endforeach()
else()
  foreach(path IN LISTS classno_made_folders)
    if(IS_DIRECTORY "${path}")
      file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
endif()
