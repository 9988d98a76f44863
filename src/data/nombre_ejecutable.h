#pragma once
// The running program's name without folder or extension, as the suite's
// routines record it (access log, error table, audit trail).
#include <QCoreApplication>
#include <QString>

inline QString nombreEjecutable() { return QCoreApplication::applicationName(); }
