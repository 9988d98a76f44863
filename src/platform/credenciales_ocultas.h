#pragma once
// Addresses as texts show them: without the user name and password that an
// address may carry ("https://ana:clave@servidor"). Applied to whatever text can
// hold an address, wherever it came from (a setting, the environment, a library's
// error message), before it reaches standard error, standard output or the log.
#include <QString>
#include <QStringList>

// Every address of a free text without its credentials: for each word holding
// "://", everything between the scheme and the word's last "@" goes (a password
// may hold "@", "/" or ":"); a word without a scheme loses what comes before its
// last "@" when that part holds ":" ("ana:clave@proxy:3128"). Words end at blanks
// and quotes.
QString direccionesSinCredenciales(const QString& texto);

// The credentials that an address carries: between its scheme ("://", if any)
// and its last "@"; empty when it has none.
QString credencialesDe(const QString& direccion);

// The text with each secret (and, for "usuario:clave", the password alone)
// replaced by "***", for secrets that a library may quote in a form the rule
// above does not recognise.
QString secretosOcultos(QString texto, const QStringList& credenciales);
