/*
 * Decides whether a ProxyServicio value asks for no proxy at all.
 */
#include "app/ajustes_servicio_web.h"

bool esProxyDirecto(const QString& valor) { return valor.compare(QStringLiteral("directo"), Qt::CaseInsensitive) == 0; }
