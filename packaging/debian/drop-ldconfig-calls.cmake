# Run by CPack after the packages are built. CPack writes ldconfig calls
# into the postinst and postrm of any package with a library below /usr/lib;
# the library package's ldconfig trigger does that job, so it is rebuilt
# without those scripts.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${deb} NAME)
    if(NOT name MATCHES "^libvxsound[0-9]+_.*\\.deb$")
        continue()
    endif()
    set(tree ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/repack-${name})
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb -R ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
    execute_process(COMMAND dpkg-deb --root-owner-group -b ${tree} ${deb} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
