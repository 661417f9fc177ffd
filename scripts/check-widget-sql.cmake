# The widgets-run-no-statements check of the test run:
#   cmake -DSOURCE_DIR=<project> -P scripts/check-widget-sql.cmake
# A widget file shows and forwards; the statements it needs run in a
# widget-free class of its subsystem (LinkedViewJoinValue for LinkedView,
# TaskViewerStatus for TaskViewerCommands), which the widget calls.
# A widget file is a source under src/ or tools/ that includes a widget
# header (<QWidget>, <QDialog>, <QTableView>, <QLabel>, a layout, a menu, an
# item delegate, ... with or without QtWidgets/), or derives from such a
# class, or a .cpp whose own header does. The check fails, one line per
# offence, on a widget file that runs a statement:
# - a call of ProjectSql's Select(, Change(, Execute(, Prepare( or Rerun( on
#   a name the file or its header declares as a ProjectSql, or on a
#   ProjectSql made in place (ProjectSql(m_state).Change(...)).
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# Widget files that still run statements of their own; each goes from the
# list once its statements have moved to a widget-free class.
set(pending_files)

set(widget_classes "Widget|Dialog|MainWindow|TableView|TreeView|TreeWidget|ListView|ListWidget|TableWidget|AbstractItemView|HeaderView|Label|LineEdit|PushButton|ToolButton|CheckBox|RadioButton|ComboBox|SpinBox|DoubleSpinBox|TextEdit|PlainTextEdit|TextBrowser|GroupBox|TabWidget|TabBar|StackedWidget|Splitter|ScrollArea|Frame|Menu|MenuBar|ToolBar|StatusBar|BoxLayout|VBoxLayout|HBoxLayout|GridLayout|FormLayout|StackedLayout|MessageBox|FileDialog|InputDialog|StyledItemDelegate|ItemDelegate|ProgressBar|DialogButtonBox|DateEdit|DateTimeEdit|WebEngineView")
set(widget_include "#include[ \t]*<(QtWidgets/)?Q(${widget_classes})>")
set(widget_base "(public|protected|private)[ \t]+Q(${widget_classes})[ \t\r\n]*[{,]")
set(statement_call "(Select|Change|Execute|Prepare|Rerun)[ \t]*\\(")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp"
  "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp")
include("${CMAKE_CURRENT_LIST_DIR}/check-common.cmake")
set(problems "")
set(widget_count 0)
foreach(source ${sources})
  file(READ "${SOURCE_DIR}/${source}" text)
  set(looked_at "${text}")
  if(source MATCHES "\\.cpp$")
    string(REGEX REPLACE "\\.cpp$" ".h" header "${source}")
    if(EXISTS "${SOURCE_DIR}/${header}")
      file(READ "${SOURCE_DIR}/${header}" header_text)
      string(APPEND looked_at "\n${header_text}")
    endif()
  endif()
  if(NOT looked_at MATCHES "${widget_include}" AND NOT looked_at MATCHES "${widget_base}")
    continue()
  endif()
  math(EXPR widget_count "${widget_count} + 1")
  if(source IN_LIST pending_files)
    continue()
  endif()
  # The names the file (or its header) declares as ProjectSql.
  check_declared_names("${looked_at}" ProjectSql sql_names)
  set(runs_project_sql "ProjectSql[ \t]*\\([^<]*\\)(\\.|->)${statement_call}")
  if(sql_names)
    list(JOIN sql_names "|" alternatives)
    string(APPEND runs_project_sql "|(^|[^A-Za-z0-9_])(${alternatives})(\\.|->)${statement_call}")
  endif()
  check_source_lines("${text}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*//")
      continue()
    endif()
    set(offence FALSE)
    if(line MATCHES "${runs_project_sql}")
      set(offence TRUE)
    endif()
    if(offence)
      check_shown_line("${line}" shown)
      list(APPEND problems "${source}:${number}: ${shown}")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "Widget files that run statements (move them to a widget-free class of the subsystem):\n${text}")
endif()
message(STATUS "${widget_count} widget files run no statements of their own")
