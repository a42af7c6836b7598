# How a user's machine gets the programs: install() rules for the three programs with their
# desktop entries and icons, and a Debian package made from them by CPack (scripts/package).
include(GNUInstallDirs)

# The programs lie together in a folder of their own, as each finds the others beside itself (the
# main program installs the agent and the Services provider from there and checks that the address
# book tool is there); the three a person or the desktop starts, and the address book tool a person
# runs from a terminal, are also linked into bin/.
set(TOLVANE_PROGRAM_DIR lib/tolvane)
set(TOLVANE_INSTALLED_PROGRAMS Tolvane agent-tolvane tolvane-service tolvane-restart abtool)
set(TOLVANE_STARTED_PROGRAMS Tolvane agent-tolvane tolvane-service abtool)
install(TARGETS ${TOLVANE_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${TOLVANE_PROGRAM_DIR})
foreach(program IN LISTS TOLVANE_STARTED_PROGRAMS)
    file(RELATIVE_PATH target /${CMAKE_INSTALL_BINDIR} /${TOLVANE_PROGRAM_DIR}/${program})
    install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(CREATE_LINK \"${target}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" SYMBOLIC)")
endforeach()

# One desktop entry and one icon per program, named by the program's bundle identifier.
set(TOLVANE_ENTRIES com.zel-tor.tolvane com.zel-tor.agentTolvane com.zel-tor.tolvaneService)
foreach(entry IN LISTS TOLVANE_ENTRIES)
    install(FILES resources/${entry}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES resources/icons/${entry}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()

# The bitmap sizes are rendered from the drawings at build time.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert (Debian librsvg2-bin) renders the icons: run scripts/setup")
endif()
set(TOLVANE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(rendered)
foreach(entry IN LISTS TOLVANE_ENTRIES)
    foreach(size IN LISTS TOLVANE_ICON_SIZES)
        set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/${entry}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
            COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
                    ${PROJECT_SOURCE_DIR}/resources/icons/${entry}.svg
            DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/${entry}.svg VERBATIM)
        list(APPEND rendered ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endforeach()
add_custom_target(tolvane_icons ALL DEPENDS ${rendered})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zel-Tor")
set(CPACK_PACKAGE_CONTACT "Tolvane developers <tolvane@zel-tor.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keeps a local address book and Google Contacts in step")
set(CPACK_PACKAGE_DESCRIPTION
    "Tolvane keeps a local address book and a Google Contacts account in step, both ways: a contact browser, a data loader, backups, a tray agent that pushes address book changes to Google, and a quick entry that turns selected text into a contact.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs load at run time without linking it, so dpkg-shlibdeps cannot see it: Qt's
# platform plugins (windows), its SQLite driver (the store), SVG and TIFF image plugins (icons,
# contact pictures), the session bus, and gio for file icons.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6svg6, qt6-image-formats-plugins, dbus, libglib2.0-bin")
# The passwords are kept through the Secret Service of the desktop's keyring.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager")
include(CPack)
