#pragma once

// The tills of the central table TPVS, how a CAJA of the command line names
// one of them, and whether each answers.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace platform::db {
class Connection;
}

namespace cli {

struct Caja {
    int16_t almacen = 0;
    int16_t codigo = 0;
    QString host;  // as TPVS gives it
    QString descripcion;
    QString nombre() const { return QStringLiteral("%1/%2").arg(almacen).arg(codigo); }  // "1/2"
};

// Every row of TPVS, by shop and till number, as the windows list them.
std::vector<Caja> leerCajas(platform::db::Connection& central);

// The till a CAJA names: "ALMACEN/CAJA", a till number that only one shop
// has, or the name of its server (without regard to case). Raises ErrorDeUso
// with what was wrong: nothing matches, or a till number several shops have.
const Caja& resolverCaja(const std::vector<Caja>& cajas, const QString& especificacion);

// Whether each till's host answers, as the windows ask it (three tries of the
// network component), all at once; the answer for cajas[i] is [i]. A failure
// of the component counts as not answering, and its text goes to avisos.
std::vector<bool> responden(const std::vector<Caja>& cajas, QStringList* avisos = nullptr);

// The list `soporte-cli cajas` prints, a header then a till a line.
QStringList textoLista(const std::vector<Caja>& cajas, const std::vector<bool>& respuestas);

} // namespace cli
