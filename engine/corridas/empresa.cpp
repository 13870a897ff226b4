#include "empresa.h"

#include "platform/empresa/cempresa.h"

namespace corridas {

std::shared_ptr<platform::empresa::cEmpresa> crearEmpresa(std::shared_ptr<platform::db::Connection> conexion)
{
    auto empresa = std::make_shared<platform::empresa::cEmpresa>();
    empresa->Cod_Empresa = 1;
    empresa->Conexion = std::move(conexion);
    empresa->Cargar();
    return empresa;
}

} // namespace corridas
