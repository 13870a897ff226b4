#pragma once

#include <QString>
#include <QStringList>

// How names go into SQL text. An ordinary name goes in as it is, so the text
// is the statement as written; any other name is quoted so that it can only
// ever be a name.
namespace nombres {

// For use between [ and ]: a ] is doubled.
QString corchetes(const QString& nombre);
// For use between ' and ': a ' is doubled.
QString comillas(const QString& nombre);
// For an IN list: each name between ' and ', separated by commas.
QString listaComillas(const QStringList& nombres);
// For a place where the name stands bare: a regular identifier as it is,
// anything else between brackets with ] doubled.
QString suelto(const QString& nombre);

bool esIdentificadorRegular(const QString& nombre);

} // namespace nombres
