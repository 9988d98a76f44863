#pragma once
// Facts about a folder that Qt does not give: whether every user may write to it,
// and a mark that changes whenever an entry is added, removed or renamed.
#include <QString>
#include <QtGlobal>
#include <optional>

// True when the folder grants write permission to every user (like /tmp); false
// when it does not or cannot be read. Windows folders have no such bit: false there.
bool carpetaEscribiblePorTodos(const QString& carpeta);

// The folder's modification and change times, in nanoseconds: equal marks mean
// the folder's entries did not change. nullopt when the folder cannot be read.
struct MarcaCarpeta {
    qint64 modificada = -1;
    qint64 cambiada = -1;
    bool operator==(const MarcaCarpeta&) const = default;
};
std::optional<MarcaCarpeta> marcaDeCarpeta(const QString& carpeta);
