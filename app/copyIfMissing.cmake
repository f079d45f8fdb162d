# Copies FROM into the folder TO names, under the same name, only where
# nothing stands at TO: a file a player has there (or a link) is theirs.
if(NOT EXISTS "${TO}" AND NOT IS_SYMLINK "${TO}")
  get_filename_component(folder "${TO}" DIRECTORY)
  file(COPY "${FROM}" DESTINATION "${folder}")
endif()
