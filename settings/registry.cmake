# The stored settings and the input panel around text fields.
target_sources(varnholt_settings PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/InputPanelControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegistrySettings.cpp
)
