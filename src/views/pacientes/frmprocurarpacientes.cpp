#include "views/pacientes/frmprocurarpacientes.h"

#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/rest.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/pacientes/codigofonetico.h"
#include "views/pacientes/pacientecontroller.h"

#include <QBrush>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr qsizetype BytesMinimos = 3;

// "Selecionar" centred in bold white on green.
QVariant celulaVerde(const TRecordView&, int role) {
    switch (role) {
    case Qt::BackgroundRole:
        return QBrush(QColor(0x2e, 0x7d, 0x32));
    case Qt::ForegroundRole:
        return QBrush(Qt::white);
    case Qt::FontRole: {
        QFont negrito;
        negrito.setBold(true);
        return negrito;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant centrada(const TRecordView&, int role) {
    return role == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignCenter)) : QVariant();
}

} // namespace

TfrmProcurarPacientes::TfrmProcurarPacientes(QWidget* parent) : QDialog(parent) {
    setObjectName("frmProcurarPacientes");
    setWindowTitle("frmProcurarPacientes");
    resize(1120, 730);
    auto* layout = new QVBoxLayout(this);

    auto* titulo = new QLabel("Procurar paciente", this);
    QFont grande = titulo->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    titulo->setFont(grande);
    layout->addWidget(titulo);

    auto* procura = new QHBoxLayout;
    edtProcurarPaciente = NovaCaixa(this, "edtProcurarPaciente");
    Button3 = NovoBotao(this, "Button3", "Button3");
    Button1 = NovoBotao(this, "Button1", "Button1");
    Label1 = NovoRotulo(this, "Label1");
    Label1->setMinimumWidth(60);
    procura->addWidget(new QLabel("Procurar paciente", this));
    procura->addWidget(edtProcurarPaciente, 1);
    procura->addWidget(Button3);
    procura->addWidget(Button1);
    procura->addWidget(Label1);
    layout->addLayout(procura);

    mListaPacientes = new TMemoryTable({{"id", TFieldType::Integer},
                                        {"nome", TFieldType::Text},
                                        {"telefone_celular", TFieldType::Text},
                                        {"selecionar", TFieldType::Text},
                                        {"editar", TFieldType::Text}},
                                       this);
    mListaPacientes->setObjectName("mListaPacientes");
    dbgListaPacientes =
        NovaGrade(this, "dbgListaPacientes", mListaPacientes,
                  {TGridColumn::data("id", "Número do prontuário").setWidth(170),
                   TGridColumn::data("nome", "Nome do paciente").setWidth(480),
                   TGridColumn::data("telefone_celular", "Telefone celular").setWidth(170),
                   TGridColumn::data("selecionar", "").setWidth(110).setRoleData(celulaVerde),
                   TGridColumn::data("editar", "").setWidth(90).setRoleData(centrada)});
    layout->addWidget(dbgListaPacientes, 1);

    auto* rodape = new QHBoxLayout;
    btnFechar = NovoBotao(this, "btnFechar", "Fechar");
    rodape->addStretch();
    rodape->addWidget(btnFechar);
    layout->addLayout(rodape);

    connect(Button3, &QPushButton::clicked, this,
            [this] { GetPacientes(edtProcurarPaciente->text()); });
    connect(Button1, &QPushButton::clicked, this, &TfrmProcurarPacientes::Button1Click);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmProcurarPacientes::Abrir(QWidget* owner) {
    TfrmProcurarPacientes frm(owner);
    frm.exec();
}

void TfrmProcurarPacientes::Button1Click() {
    const QString texto = edtProcurarPaciente->text();
    Label1->setText(CodigoFonetico(texto.section(u' ', 0, 0)));
    ProcurarPaciente(texto);
}

void TfrmProcurarPacientes::ProcurarPaciente(const QString& nome) {
    if (nome.toUtf8().size() < BytesMinimos)
        return;
    const RestResponse r = RestGet("pacientes?" + TPacienteController::ConsultaFonetica(nome));
    if (r.status == 200)
        Carregar_Pacientes_DataSet(r.body);
    GetRestError("get", r.status, QString::fromUtf8(r.body));
}

void TfrmProcurarPacientes::GetPacientes(const QString& nome) {
    // The words as plain text: the back end makes its own query of them, so blanks and
    // signs typed in the name cannot break it.
    const RestResponse r = RestGet("pacientes?search_data=plfts(english)." + EncodeUrl(nome));
    if (r.status == 200)
        Carregar_Pacientes_DataSet(r.body);
}

void TfrmProcurarPacientes::Carregar_Pacientes_DataSet(const QByteArray& json) {
    {
        // The grid is reset once, by the load.
        const QSignalBlocker semTela(mListaPacientes);
        mListaPacientes->emptyTable();
    }
    mListaPacientes->appendJson(json, [this](const QJsonObject&) {
        mListaPacientes->field("selecionar").setValue("Selecionar");
        mListaPacientes->field("editar").setValue("Editar");
    });
    mListaPacientes->first();
}
