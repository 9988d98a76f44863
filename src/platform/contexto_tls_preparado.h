#pragma once
// One TLS context may be made ahead of time (see preparacion_openssl.h): announced
// before it is made, then kept until the first batch that trusts the same file
// takes it. Taking waits for an announced context still being made; it returns
// null when there is none for that file (or it could not be made), and the
// caller then makes its own.
#include "platform/conexion_tls.h"

#include <QString>

void AnunciarContextoTlsPreparado(const QString& archivoCA);
void GuardarContextoTlsPreparado(const QString& archivoCA, ContextoTls contexto);
ContextoTls TomarContextoTlsPreparado(const QString& archivoCA);
void DescartarContextoTlsPreparado();
