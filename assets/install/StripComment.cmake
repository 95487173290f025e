# CPack's stripping keeps the compilers' .comment section (their names and versions),
# which a package has no use for; Debian's own strip removes it too. Run by CPack on the
# staged tree before it packs it (CPACK_PRE_BUILD_SCRIPTS).
file(GLOB_RECURSE programs LIST_DIRECTORIES false
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/*" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND objcopy --remove-section=.comment ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
