/*
 * Searches stored patients by name in a modal window and lists them in a grid. Button3 sends the
 * accent-folded text to the back end's full-text search. Button1 and Enter send a query by the
 * sound of the name, and first show the first word's phonetic code in Label1. A reply with status
 * 200 is loaded into the memory table the grid shows; any other reply leaves the list as it was.
 */
#include "views/pacientes/frmprocurarpacientes.h"

#include "componentes/colunasnalargura.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/memtable/memorytable.h"
#include "views/pacientes/codigofonetico.h"
#include "views/pacientes/listadepacientes.h"
#include "views/pacientes/pacientecontroller.h"
#include "views/pacientes/semacentos.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Counted in UTF-8 bytes, not characters: "Jo" is two bytes and is not searched, while "Zé" is
// three, since é takes two bytes.
constexpr qsizetype BytesMinimosDaProcura = 3;

} // namespace

TfrmProcurarPacientes::TfrmProcurarPacientes(QWidget* parent) : QDialog(parent) {
    setObjectName("frmProcurarPacientes");
    setWindowTitle("Procurar paciente");
    TamanhoNaTela(this, 1120, 730);
    auto* layout = new QVBoxLayout(this);

    auto* titulo = NovoRotulo(this, nullptr, "Procurar paciente");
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
    procura->addWidget(NovoRotulo(this, nullptr, "Procurar paciente"));
    procura->addWidget(edtProcurarPaciente, 1);
    procura->addWidget(Button3);
    procura->addWidget(Button1);
    procura->addWidget(Label1);
    layout->addLayout(procura);

    // The memory table holds the rows both searches load; the grid shows it with starting column
    // widths of 170, 480 and 170.
    mListaPacientes = NovaTabelaDePacientes(this);
    mListaPacientes->setObjectName("mListaPacientes");
    dbgListaPacientes = NovaGrade(this, "dbgListaPacientes", mListaPacientes,
                                  ColunasDePacientes({.larguras = {170, 480, 170}}));
    new TColunasNaLargura(dbgListaPacientes);
    layout->addWidget(dbgListaPacientes, 1);

    auto* rodape = new QHBoxLayout;
    btnFechar = NovoBotao(this, "btnFechar", "Fechar");
    rodape->addStretch();
    rodape->addWidget(btnFechar);
    layout->addLayout(rodape);

    // Button3 runs the full-text search with the box's text as typed.
    connect(Button3, &QPushButton::clicked, this,
            [this] { GetPacientes(edtProcurarPaciente->text()); });
    connect(Button1, &QPushButton::clicked, this, &TfrmProcurarPacientes::Button1Click);
    // Enter in the box searches by the sound of the name.
    connect(edtProcurarPaciente, &QLineEdit::returnPressed, this,
            &TfrmProcurarPacientes::Button1Click);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmProcurarPacientes::Abrir(QWidget* owner) {
    TfrmProcurarPacientes frm(owner);
    frm.exec();
}

// Label1 shows only the code of the first word, the text up to the first blank. "Maria Silva"
// gives M, then r as 6 with the vowels separating, padded to "M600". The label changes even when
// the text is too short to search.
void TfrmProcurarPacientes::Button1Click() {
    const QString texto = edtProcurarPaciente->text();
    Label1->setText(CodigoFonetico(texto.section(u' ', 0, 0)));
    ProcurarPaciente(texto);
}

void TfrmProcurarPacientes::ProcurarPaciente(const QString& nome) {
    // Too short a name sends nothing and leaves the list as it was.
    if (nome.toUtf8().size() < BytesMinimosDaProcura)
        return;
    // TPacienteController builds the query string from the whole typed text, every word included.
    const RestResponse r = Ler("pacientes?" + TPacienteController::ConsultaFonetica(nome));
    if (r.status == 200)
        Carregar_Pacientes_DataSet(r.body);
    // GetRestError is handed every status, 200 included, together with the body as text.
    GetRestError("get", r.status, QString::fromUtf8(r.body));
}

void TfrmProcurarPacientes::GetPacientes(const QString& nome) {
    // The words as plain text: the back end makes its own query of them, so blanks and
    // signs typed in the name cannot break it. Names are searched without their accents, as
    // the back end keeps them for the search: "Angela" finds "Ângela".
    const RestResponse r =
        Ler("pacientes?search_data=plfts(english)." + EncodeUrl(SemAcentos(nome)));
    // Any other status leaves the list as it was, and this method shows no message.
    if (r.status == 200)
        Carregar_Pacientes_DataSet(r.body);
}

// Both searches fill the same table through CarregarPacientes, which reads the JSON body.
void TfrmProcurarPacientes::Carregar_Pacientes_DataSet(const QByteArray& json) {
    CarregarPacientes(*mListaPacientes, json);
}
