# The rules of the test tree arbol/: ui links app, app links access, access links
# startup, and so on down; only ui may use Qt Gui and Qt Widgets.
set(CAPAS platform data startup access app ui)
set(CAPAS_PLATAFORMA platform)
set(CAPAS_PERMITIDAS_platform platform)
set(CAPAS_PERMITIDAS_data data platform)
set(CAPAS_PERMITIDAS_startup startup data platform)
set(CAPAS_PERMITIDAS_access access startup data platform)
set(CAPAS_PERMITIDAS_app app access startup data platform)
set(CAPAS_PERMITIDAS_ui ui app access startup data platform)
set(CAPAS_VENTANAS ui)
set(CAPAS_QT_VENTANAS ${CMAKE_CURRENT_LIST_DIR}/qt/QtGui ${CMAKE_CURRENT_LIST_DIR}/qt/QtWidgets)
