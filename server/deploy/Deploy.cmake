# The ranking service's deployment: its binary, a systemd unit for it, one for its
# Redis and one for a Sentinel of that Redis (the replicated set), and their settings. Only `cmake --install <build> --component server` installs
# them; the game's own install and package never do. The units are made at install
# time, so they name the binaries where that install put them.
install(TARGETS volley-rank RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server EXCLUDE_FROM_ALL)
install(CODE "
  set(deploy \"${CMAKE_CURRENT_LIST_DIR}\")
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(VOLLEY_RANK_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  # /etc for the prefix /usr, as the GNU directory rules have it; <prefix>/etc otherwise.
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(VOLLEY_RANK_CONFDIR /etc/volley-rank)
    set(confroot \"\$ENV{DESTDIR}/etc/volley-rank\")
  else()
    set(VOLLEY_RANK_CONFDIR \"\${CMAKE_INSTALL_PREFIX}/etc/volley-rank\")
    set(confroot \"\${root}/etc/volley-rank\")
  endif()
  find_program(VOLLEY_RANK_REDIS redis-server PATHS /usr/bin NO_CACHE REQUIRED)
  set(VOLLEY_RANK_REDIS_PORT 6390)
  foreach(unit volley-rank.service volley-rank-redis.service volley-rank-sentinel.service)
    message(STATUS \"Installing: \${root}/lib/systemd/system/\${unit}\")
    configure_file(\"\${deploy}/\${unit}.in\" \"\${root}/lib/systemd/system/\${unit}\" @ONLY)
  endforeach()
  foreach(conf volley-rank.conf redis.conf sentinel.conf)
    if(EXISTS \"\${confroot}/\${conf}\")
      message(STATUS \"Kept: \${confroot}/\${conf}\")  # an operator's settings are never replaced
    else()
      message(STATUS \"Installing: \${confroot}/\${conf}\")
      configure_file(\"\${deploy}/\${conf}.in\" \"\${confroot}/\${conf}\" @ONLY)
    endif()
  endforeach()
" COMPONENT server EXCLUDE_FROM_ALL)
