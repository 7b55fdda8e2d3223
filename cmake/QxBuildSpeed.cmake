# Build speed: a fresh 2-core machine must build the whole program and run every test well
# inside CI's budget as the code grows, while a developer's rebuild after touching one file
# stays a matter of seconds.
#
# QX_UNITY      compiles each library in batches of sources (CI turns it on; off by default so
#               that touching one file rebuilds one file).
# QX_PCH        precompiles the standard headers for the libraries and Qt's for the windows.
# QX_DEBUG_INFO keeps -g in optimised builds; CI turns it off (smaller objects, faster links).
# A faster linker (lld) is used when it is installed.

option(QX_UNITY "Compile the libraries as unity batches" OFF)
set(QX_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")
option(QX_PCH "Precompile the standard and Qt headers" ON)
option(QX_DEBUG_INFO "Debug information in optimised builds" ON)

# Sources that keep a file-local helper under a name another file of the same library also
# uses file-locally; in a unity batch the two would meet. They compile on their own.
set(QX_UNITY_ALONE
  foundation/file_utils.cpp foundation/settings_store.cpp
  log/entry/entry_operations.cpp log/entry/entry_store.cpp log/entry/field_checks.cpp
  log/log_tools.cpp log/log_versions.cpp log/housekeeping/qso_notes.cpp
  output/cabrillo_header.cpp output/cabrillo_lines.cpp
  refdata/callsign_patterns.cpp refdata/country_resolver.cpp refdata/iota_tables.cpp
  refdata/mult_list.cpp refdata/secondary_country_files.cpp refdata/wanted_list.cpp
  rules/rules_tables.cpp
  log/ui/operator_replace_dlg.cpp
  rules/hf/rules_hf_summary.cpp rules/hf/rules_iaru.cpp rules/hf/rules_wae.cpp
  rules/hf/rules_wpx.cpp rules/prefix_tracker.cpp rules/west_eu/rules_field_day_memorial.cpp
  output/log_check/lcr_load.cpp output/log_check/lcr_report.cpp output/log_check/lcr_rule_templates.cpp
  output/log_check/lcr_template.cpp output/ui/lcr_report_dlg.cpp refdata/ui/generic_report_dlg.cpp)

if(NOT QX_DEBUG_INFO)
  foreach(config RELWITHDEBINFO DEBUG)
    string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
    string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_C_FLAGS_${config} "${CMAKE_C_FLAGS_${config}}")
  endforeach()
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
