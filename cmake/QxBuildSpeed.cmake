# Build speed: a fresh 2-core machine must build the whole program and run every test well
# inside CI's budget as the code grows, while a developer's rebuild after touching one file
# stays a matter of seconds.
#
# QX_UNITY      compiles each library in batches of sources (CI turns it on; off by default so
#               that touching one file rebuilds one file).
# QX_UNITY_TESTS batches the test executables' sources too (on with QX_UNITY): a test file
#               spends most of its compile time on the program's and Qt's headers and the
#               templates they instantiate; a batch does that once for up to 16 files.
# QX_PCH        precompiles the standard headers for the libraries and Qt's for the windows.
# QX_DEBUG_INFO keeps -g in optimised builds, split into .dwo files; CI turns it off
#               (smaller objects, faster links).
# A faster linker (lld) is used when it is installed.

option(QX_UNITY "Compile the libraries as unity batches" OFF)
set(QX_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")
option(QX_UNITY_TESTS "Compile the test executables as unity batches" ${QX_UNITY})
option(QX_PCH "Precompile the standard and Qt headers" ON)
option(QX_DEBUG_INFO "Debug information in optimised builds" ON)

# Sources that keep a file-local helper under a name another file of the same library also
# uses file-locally; in a unity batch the two would meet. They compile on their own.
set(QX_UNITY_ALONE
  foundation/file_utils.cpp foundation/settings_store.cpp
  log/entry/entry_operations.cpp log/entry/entry_store.cpp log/entry/field_checks.cpp
  log/log_tools.cpp log/file/log_versions.cpp log/housekeeping/qso_notes.cpp
  output/cabrillo_header.cpp output/cabrillo_lines.cpp
  refdata/callsign_patterns.cpp refdata/country_resolver.cpp refdata/iota_tables.cpp
  refdata/mult_list.cpp refdata/secondary_country_files.cpp refdata/wanted_list.cpp
  rules/rules_tables.cpp
  log/ui/operator_replace_dlg.cpp
  rules/hf/rules_hf_summary.cpp rules/hf/rules_iaru.cpp rules/hf/rules_wae.cpp
  rules/hf/rules_wpx.cpp rules/prefix_tracker.cpp rules/west_eu/rules_field_day_memorial.cpp
  output/log_check/lcr_load.cpp output/log_check/lcr_report.cpp rules/lcr_rule_templates.cpp
  rules/lcr_template.cpp output/ui/lcr_report_dlg.cpp refdata/ui/generic_report_dlg.cpp)

# Test files that keep a file-local name another file of the same test executable also
# uses (or a header's, brought in by a using-directive an earlier file of the batch left
# behind), or define a macro for a header before including it, or include the serial peers'
# waitFor where UI tests include ui_wait.h's; in a unity batch the two would meet. They
# compile on their own.
set(QX_UNITY_ALONE_TESTS
  app/entry_line_test.cpp app/frame_display_test.cpp app/frame_text_commands_test.cpp
  app/main_frame_test.cpp app/toolbar_tips_test.cpp cluster/skimmer_clients_test.cpp
  cluster/spot_file_test.cpp cluster/spot_store_test.cpp cluster_ui/cluster_dialogs_ui_test.cpp
  cluster_ui/packet_ui_test.cpp foundation_controls/toolbar_ex_test.cpp
  keying/cw_dialogs_ui_test.cpp keying/multikeyer_ui_test.cpp
  keying_rtty/rtty_display_test.cpp
  keying_winkey/winkey_protocol_test.cpp log/log_cleaning_test.cpp log/log_merge_test.cpp
  log_ui/log_dialogs_test.cpp maps/grid_map_wnd_test.cpp maps/ncdxf_wnd_test.cpp
  maps/qsy_wizard_wnd_test.cpp maps/rotator_table_test.cpp maps/rotators_wnd_test.cpp
  maps/sked_wnd_test.cpp maps/world_map_wnd_test.cpp network/serial_link_test.cpp
  network/status_test.cpp network_ui/protocol_advanced_settings_dlg_test.cpp
  output_checks/qsy_rules_check_test.cpp output_lcr/lcr_template_test.cpp ports/serial_peers.cpp
  ports_so2r/ezmaster_link_test.cpp ports_so2r/so2r_devices_frame_test.cpp
  ports_ui/interfaces_dialog_test.cpp radio_drivers/binary_cat_ui_test.cpp
  radio_drivers/civ_bus.cpp radio_drivers/rigctld_peers.cpp radio_drivers/text_cat_ui_test.cpp
  refdata_lists/wanted_list_test.cpp refdata_scp/scp_search_test.cpp rules/qsy_state_test.cpp
  rules/tallies_and_questions_test.cpp rules_hf/iaru_score_test.cpp rules_hf/wae_score_test.cpp
  rules_hf/wpx_score_test.cpp scripting/script_editor_test.cpp windows_ui/mult_wnd_test.cpp
  windows_ui/rate_sheet_wnd_test.cpp windows_ui/rate_wnd_test.cpp windows_ui/summary_wnd_test.cpp)

if(NOT QX_DEBUG_INFO)
  foreach(config RELWITHDEBINFO DEBUG)
    string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
    string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_C_FLAGS_${config} "${CMAKE_C_FLAGS_${config}}")
  endforeach()
endif()

# With debug information, GCC writes most of it beside each object (.dwo) instead of into
# it: every link of the hundred test executables reads less than half the bytes, and the
# executables stay small. Debuggers find the .dwo files in the build folder.
if(QX_DEBUG_INFO AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT QX_FUZZ)
  add_compile_options($<$<CONFIG:RelWithDebInfo,Debug>:-gsplit-dwarf>)
endif()

find_program(QX_LLD ld.lld)
if(QX_LLD AND NOT QX_FUZZ)
  add_link_options(-fuse-ld=lld)
endif()

# The Qt headers most windows use; the whole of <QtWidgets> would make a precompiled header
# of 300 MB that every file then has to map.
set(QX_QT_PCH <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QGridLayout>
    <QGroupBox> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QPainter>
    <QPlainTextEdit> <QPushButton> <QString> <QTimer> <QTreeWidget> <QVBoxLayout> <QWidget>)

# Called once every library target exists.
function(qx_build_speed_apply)
  set(libraries qx_base qx_core)
  if(TARGET qx_ui)
    list(APPEND libraries qx_ui)
  endif()
  if(QX_UNITY)
    foreach(lib ${libraries})
      set_target_properties(${lib} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QX_UNITY_BATCH_SIZE})
    endforeach()
    list(TRANSFORM QX_UNITY_ALONE PREPEND ${CMAKE_SOURCE_DIR}/src/)
    set_source_files_properties(${QX_UNITY_ALONE} DIRECTORY ${CMAKE_SOURCE_DIR}/src
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(QX_PCH)
    set(std_headers <algorithm> <atomic> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
        <map> <memory> <mutex> <string> <string_view> <thread> <unordered_map> <vector>)
    target_precompile_headers(qx_base PRIVATE ${std_headers})
    target_precompile_headers(qx_core PRIVATE ${std_headers})
    if(TARGET qx_ui)
      target_precompile_headers(qx_ui PRIVATE ${std_headers} ${QX_QT_PCH})
      target_precompile_headers(qxRotators REUSE_FROM qx_ui)
    endif()
  endif()
endfunction()

# A test file's fixture lives in an anonymous namespace; included into a batch, GCC takes
# the file for a header and warns that the test classes derived from it have a base of
# internal linkage, which is what a test file means.
function(qx_test_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QX_UNITY_BATCH_SIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Called once every test executable exists, for each target of the test folders under
# `root`:
# - moc runs only for a test executable with a Q_OBJECT of its own. Otherwise its empty
#   moc file would still compile against the 200 MB precompiled header of the UI tests,
#   which costs more processor time than most test files, mostly in page faults.
# - with QX_UNITY_TESTS, the sources compile in unity batches.
function(qx_test_build_speed_apply root)
  set(folders ${root})
  set(all_folders)
  while(folders)
    list(POP_FRONT folders folder)
    list(APPEND all_folders ${folder})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "EXECUTABLE" AND NOT type STREQUAL "STATIC_LIBRARY")
        continue()
      endif()
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        set(needs_moc OFF)
        foreach(source ${sources})
          # What moc would read: the file and the header of the same name beside it.
          get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
          get_filename_component(stem ${source} NAME_WLE)
          get_filename_component(dir ${source} DIRECTORY)
          foreach(file ${source} ${dir}/${stem}.h)
            if(EXISTS ${file})
              file(STRINGS ${file} found REGEX "Q_OBJECT|Q_GADGET" LIMIT_COUNT 1)
              if(found)
                set(needs_moc ON)
              endif()
            endif()
          endforeach()
        endforeach()
        if(NOT needs_moc)
          set_target_properties(${target} PROPERTIES AUTOMOC OFF)
        endif()
      endif()
      if(QX_UNITY_TESTS)
        qx_test_unity(${target})
      endif()
    endforeach()
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
  endwhile()
  if(QX_UNITY_TESTS AND TARGET qx_test_support)
    qx_test_unity(qx_test_support) # the owner of the shared precompiled header: same flags
  endif()
  if(QX_UNITY_TESTS)
    # A test folder may add files to a target another folder made: the property is set in
    # every folder's scope.
    list(TRANSFORM QX_UNITY_ALONE_TESTS PREPEND ${root}/)
    set_source_files_properties(${QX_UNITY_ALONE_TESTS} DIRECTORY ${all_folders}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
