/*
 * Searches the surgery guides by the patient's name. The typed words become phonetic conditions on
 * the patient's name parts, and the REST reply fills mListaPacientes. The grid shows those rows
 * with a green action cell on each one. Only the search tab has content; "Ver guia" and "Gerar
 * guia" are empty panels.
 */
#include "views/faturamento/frmcirurgiaguiassadt.h"

#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/memtable/memorytable.h"
#include "views/autorizacoes/cirurgiaguiasadt.h"
#include "views/pacientes/codigofonetico.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

void TfrmCirurgiaGuiasSADT::Abrir(QWidget* owner) {
    TfrmCirurgiaGuiasSADT janela(owner);
    janela.exec();
}

TfrmCirurgiaGuiasSADT::TfrmCirurgiaGuiasSADT(QWidget* owner) : QDialog(owner) {
    setObjectName("frmCirurgiaGuiasSADT");
    setWindowTitle("Guias Cirurgia - SADT");

    mListaPacientes = NovaListaDeGuias(this);

    auto* paginas = Novo<QTabWidget>(this, "pgGuias");
    auto* procurar = NovoPainel(paginas, "tabProcurar");
    edtProcurarPaciente = NovaCaixa(procurar, "edtProcurarPaciente");
    auto* btnProcurar = NovoBotao(procurar, "btnProcurar", "Procurar");
    gridListaPacientes =
        NovaGrade(procurar, "gridListaPacientes", mListaPacientes,
                  {TGridColumn::data("id_paciente", "Prontuário").setWidth(90),
                   TGridColumn::data("paciente_nome", "Nome do paciente").setWidth(300),
                   TGridColumn::data("nome_guia", "Nome na guia").setWidth(300),
                   TGridColumn::data("data_autorizacao", "Data da autorização")
                       .setWidth(140)
                       .setRoleData(CelulaCentrada),
                   TGridColumn::data("ver_guias", "")
                       .setWidth(90)
                       .setRoleData(CelulaDeAcao(QColor(0x00, 0x96, 0x00)))});
    gridListaPacientes->horizontalHeader()->setStretchLastSection(true);

    auto* busca = new QHBoxLayout;
    busca->addWidget(NovoRotulo(procurar, nullptr, "Procurar"));
    busca->addWidget(edtProcurarPaciente, 1);
    busca->addWidget(btnProcurar);
    auto* layoutProcurar = new QVBoxLayout(procurar);
    layoutProcurar->addLayout(busca);
    layoutProcurar->addWidget(gridListaPacientes, 1);
    paginas->addTab(procurar, "Procurar Guia SADT");
    paginas->addTab(NovoPainel(paginas, "tabVerGuia"), "Ver guia");
    paginas->addTab(NovoPainel(paginas, "tabGerarGuia"), "Gerar guia");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NovoCabecalho(this, "pnlCabecalho", "  Guia SADT"));
    layout->addWidget(paginas, 1);
    TamanhoNaTela(this, 980, 560);

    // Only the button starts a search; nothing else is connected to it here.
    connect(btnProcurar, &QPushButton::clicked, this, &TfrmCirurgiaGuiasSADT::btnProcurarClick);
}

void TfrmCirurgiaGuiasSADT::btnProcurarClick() {
    Get_ListaGuias(edtProcurarPaciente->text());
}

QString TfrmCirurgiaGuiasSADT::ConsultaDasGuias(const QString& nome) {
    QString texto = nome;
    // Tabs, newlines and other blanks become plain spaces so that the split below also separates
    // on them: "ana\tsilva" gives two words, not one.
    for (QChar& c : texto) {
        if (c.isSpace())
            c = u' ';
    }
    // Only the words there are: blanks around or between them add no condition.
    return "cirurgia_guia_sadt?select=*,pacientes(nome,nome_parte1,nome_parte2,nome_parte3)"
           "&pacientes.or=(" +
           CondicoesFoneticas(texto.split(u' ', Qt::SkipEmptyParts).mid(0, PalavrasProcuradas)) +
           ")&pacientes=not.is.null";
}

void TfrmCirurgiaGuiasSADT::Get_ListaGuias(const QString& nome) {
    // Fewer than two non-blank characters, e.g. " a ", reads nothing and leaves the previous list
    // on screen.
    if (nome.trimmed().size() < 2)
        return;
    const RestResponse r = Ler(ConsultaDasGuias(nome));
    // A refused read keeps the previous list; only a successful body replaces it.
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return;
    Carregar_GuiasSADT_DataSet(r.body);
}

void TfrmCirurgiaGuiasSADT::Carregar_GuiasSADT_DataSet(const QByteArray& json) {
    // Emptying first makes a new search replace the rows rather than add to them. Each appended
    // row gets "Ver Guias" in its ver_guias cell, which the grid draws as the green action column.
    // first() then puts the cursor on the first row.
    mListaPacientes->emptyTable();
    mListaPacientes->appendJson(json, [this](const QJsonObject&) {
        mListaPacientes->field("ver_guias").setValue("Ver Guias");
    });
    mListaPacientes->first();
}
