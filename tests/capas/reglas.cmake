# The rules of the test tree arbol/: ui links app, app links access and http,
# access links startup, and so on down to data, which links odbc; odbc and http
# link platform. Only ui may use Qt Gui and Qt Widgets.
set(CAPAS platform odbc http data startup access app ui)
set(CAPAS_PERMITIDAS_platform platform)
set(CAPAS_PERMITIDAS_odbc odbc platform)
set(CAPAS_PERMITIDAS_http http platform)
set(CAPAS_PERMITIDAS_data data odbc platform)
set(CAPAS_PERMITIDAS_startup startup data odbc platform)
set(CAPAS_PERMITIDAS_access access startup data odbc platform)
set(CAPAS_PERMITIDAS_app app access startup data odbc http platform)
set(CAPAS_PERMITIDAS_ui ui app access startup data odbc http platform)
set(CAPAS_VENTANAS ui)
set(CAPAS_QT_VENTANAS ${CMAKE_CURRENT_LIST_DIR}/qt/QtGui ${CMAKE_CURRENT_LIST_DIR}/qt/QtWidgets)
