#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace platform::db {
class Connection;
}

namespace Ui {
class frmTools;
}

// The support tools menu: one button per tool window.
class frmTools : public QWidget {
    Q_OBJECT

public:
    explicit frmTools(QWidget* parent = nullptr);
    ~frmTools() override;

    // The open central connection; set before a button is clicked.
    void setConexionServidor(std::shared_ptr<platform::db::Connection> vData);

private:
    void Command1_Click();
    void Command2_Click();
    // Shows a tool window over the menu, wholly on the screen, each one
    // opened while others are open a step down and right of the last.
    void abrir(QWidget& ventana);

    const std::unique_ptr<Ui::frmTools> m_ui;
    std::shared_ptr<platform::db::Connection> ConexionServidor;
    // The tool window opened last; earlier ones stay open on their own.
    QPointer<QWidget> mfrmHerramienta;
    std::vector<QPointer<QWidget>> mAbiertas;
};

// Shows a new menu modeless and without owner, handing it the connection;
// the menu deletes itself when closed. What the program passes to Main.
void mostrarFrmTools(std::shared_ptr<platform::db::Connection> conexion);
