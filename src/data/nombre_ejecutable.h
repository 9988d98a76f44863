#pragma once
// The running program's file name without folder or extension, as the suite's
// routines record and compare it (access log, error table, audit trail, the user
// lookup's system). A renamed copy answers with its own name.
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

inline QString nombreEjecutable() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }
