#pragma once
// The tree consult window: the rows of a query whose first column is a hierarchical code and
// whose second a description, shown as a tree under one root ("Consulta..."). The families query
// gets its own tree (each family under its parent); any other query hangs each code under the
// longest code already in the tree that begins it.
#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <optional>

class QComboBox;
class QFrame;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv {

class Lib_FrmCons3Tree : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3Tree(QWidget* parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    QString sql;
    QString CampoDevuelto;
    std::optional<QStringList> CmpsDevueltos;
    bool CheckBoxes = false;
    QString gConnString;
    QVariant ValorDevuelto = QString();
    QString FiltroInicial, CampoBusqueda;
    bool OrdenarPorLwv = false;
    std::optional<QStringList> Valores;
    std::optional<QStringList> Cantidades;
    bool UsaCantidades = false;

    QWidget* picFields;
    QComboBox* CmbSearch;
    QTreeWidget* TreeV;
    QFrame* Frame1;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;
    QPushButton* CmdNueva;

    void Form_Load();
    bool cargada() const { return m_cargada; }
    bool respondida() const { return m_respondida; }
    void ArmarTreeVFamilias();

    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void BuscarNodo(const QString& texto); // the type-ahead of the search box
    void NarrowF5();
    // The node of a code ("" the root); nullptr when absent.
    QTreeWidgetItem* nodo(const QString& codigo) const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ArmarTreeVAutomatico();
    void empezarArbol();
    QTreeWidgetItem* agregar(QTreeWidgetItem* padre, const QString& codigo, const QString& texto);
    void marcarRama(QTreeWidgetItem* it);
    QList<QTreeWidgetItem*> enOrden() const;

    bool m_cargada = false;
    bool m_respondida = false;
    bool m_marcando = false;
    QTreeWidgetItem* m_raiz = nullptr;
    QHash<QString, QTreeWidgetItem*> m_nodos; // upper-case code -> node
    QList<QTreeWidgetItem*> m_orden;          // nodes in the order they were added
};

} // namespace tv
