#pragma once
// The one place where the suite's SQL Server idioms become SQLite, for the
// embedded database. Only what this utility sends is translated:
//   with(nolock)                       removed (any case and spacing)
//   SELECT TOP n ...                   SELECT ... LIMIT n
//   getDate()                          the local date-time 'YYYY-MM-DD HH:MM:SS.fff'
//   CONVERT(VARCHAR(10), x, 103)       strftime('%d/%m/%Y', x)
//   BEGIN/COMMIT/ROLLBACK TRANSACTION  BEGIN/COMMIT/ROLLBACK
//   {CALL sp_grabarCotizacion(?,...)}  INSERT into the view that stands for the procedure
//   a = 'x', a <> b, a LIKE 'x%'       in WHERE, ON and HAVING, between a column and
//                                      a text literal or another column: both sides
//                                      folded as SQL Server's case-insensitive
//                                      collation compares them (see plegarParaComparar)
//   N'x'                               'x' (SQLite has no such prefix; its texts are all Unicode)
// Quoted literals and identifiers are never touched otherwise. A statement that
// cannot be read whole (a text, name or comment left open, parentheses that do
// not pair) is refused with ErrorEjecucion rather than translated into something
// that could mean another thing.
#include <QString>

// The expression that stands for a text in comparisons: upper case for ASCII and
// the Spanish letters (á é í ó ú ü ñ, which SQLite's upper() leaves alone) and,
// for equality, without trailing blanks.
QString plegarParaComparar(const QString& expresion, bool sinBlancosFinales);

// Translates one statement (not a batch: the connection splits batches first).
QString traducirParaSqlite(const QString& sql);
