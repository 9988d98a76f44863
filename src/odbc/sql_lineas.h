#pragma once
// Splitting of a statement batch into its lines, for drivers that take one
// statement per call. Line breaks inside quoted literals or identifiers belong
// to the statement and do not split it.
#include <QString>
#include <vector>

// The non-blank lines of a batch (separated by CR, LF or CR LF), in order.
std::vector<QString> dividirPorLineas(const QString& sql);
