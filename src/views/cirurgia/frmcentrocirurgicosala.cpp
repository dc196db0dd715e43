#include "views/cirurgia/frmcentrocirurgicosala.h"

#include "componentes/estilodacelula.h"
#include "componentes/fecharcadastro.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/clinica.h"
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/runstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"
#include "platform/report/report.h"
#include "views/cirurgia/taxas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TCirurgia frmcentrocirurgicosala::Cirurgia;
TCirurgiaDados frmcentrocirurgicosala::CirurgiaDados;

using frmcentrocirurgicosala::Cirurgia;

namespace {

void clearSala() {
    Cirurgia = {};
    frmcentrocirurgicosala::CirurgiaDados = {};
}
const bool salaRegistered = runstate::Register(&clearSala);

} // namespace

void TfrmCentroCirurgicoSala::Abrir(QWidget* owner, const TCirurgia& cirurgia) {
    Cirurgia = cirurgia;
    AbrirMaximizada<TfrmCentroCirurgicoSala>(owner);
}

TfrmCentroCirurgicoSala::TfrmCentroCirurgicoSala(QWidget* owner) : QDialog(owner) {
    setObjectName("frmCentroCirurgicoSala");
    setWindowTitle("Cirurgia");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    pageControl = Novo<QTabWidget>(this, "pageControl");
    pageControl->addTab(NovoPainel(this, "tabPreOperatorio"), "Pré operatório");
    pageControl->addTab(CriarMateriais(), "Materiais e medicamentos");
    pageControl->addTab(CriarOperatorio(), "Operatório");
    pageControl->addTab(NovoPainel(this, "tabPosOperatorio"), "Pós operatório");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CriarCabecalho());
    layout->addWidget(pageControl, 1);
    TamanhoNaTela(this, 1280, 720);
    CriarPainelInserir();
    CriarPainelEscolherLote();

    if (!dm::listaCirurgias)
        dm::DM->GetTipoCirurgiaTaxas();
    if (!dm::listaMedicos)
        dm::DM->Get_ListaDeMedicos();
    cbTaxaSala->addItems(dm::listaCirurgias ? dm::listaCirurgias->items() : QStringList{});
    cbTaxaSala->setCurrentIndex(-1);
    GetCirurgiaTaxas(Cirurgia.id);
    Get_CirurgiaProdutos(Cirurgia.id);
    MostrarCabecalho();
    pageControl->setCurrentIndex(0);
    connect(pageControl, &QTabWidget::currentChanged, this, [this](int aba) {
        if (pageControl->widget(aba) == tabOperatorio)
            Get_CirurgiaDados(Cirurgia.id);
    });
}

TfrmCentroCirurgicoSala::~TfrmCentroCirurgicoSala() = default;

QWidget* TfrmCentroCirurgicoSala::CriarCabecalho() {
    auto* cabecalho = NovoPainel(this, "pnlCabecalho");
    cabecalho->setAutoFillBackground(true);
    QPalette azul = cabecalho->palette();
    azul.setColor(QPalette::Window, QColor(0x1b, 0x2a, 0x4e));
    azul.setColor(QPalette::WindowText, Qt::white);
    cabecalho->setPalette(azul);

    // The header's texts are the clinic's and the surgery's, of any length: each keeps the room
    // its column gives it, so every tab's actions stay on the screen.
    using Forma = TTextoGuardado::Forma;
    lblPaciente = NovoTextoGuardado(cabecalho, "lblPaciente", Forma::Quebra);
    QFont grande = lblPaciente->font();
    grande.setPointSize(15);
    grande.setBold(true);
    lblPaciente->setFont(grande);
    lblTelefone = NovoRotulo(cabecalho, "lblTelefone");
    lblCirurgia = NovoTextoGuardado(cabecalho, "lblCirurgia", Forma::Reticencias);
    QFont negrito = lblCirurgia->font();
    negrito.setBold(true);
    lblCirurgia->setFont(negrito);
    lblData = NovoRotulo(cabecalho, "lblData");
    lblProfissional = NovoTextoGuardado(cabecalho, "lblProfissional", Forma::Reticencias);
    const TClinica clinica = LerClinica();
    auto* lblClinica1 = NovoTextoGuardado(cabecalho, "lblClinica1", Forma::Reticencias);
    lblClinica1->setFont(negrito);
    lblClinica1->setText(clinica.nome + "  " + clinica.cnpj);
    auto* lblClinica2 = NovoTextoGuardado(cabecalho, "lblClinica2", Forma::Reticencias);
    lblClinica2->setText(clinica.endereco + "  " + clinica.telefones);
    for (auto* rotulo : {lblClinica1, lblClinica2}) {
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    auto* layout = new QGridLayout(cabecalho);
    layout->setHorizontalSpacing(24);
    layout->addWidget(lblPaciente, 0, 0, 1, 2);
    layout->addWidget(lblTelefone, 0, 2);
    layout->addWidget(lblClinica1, 0, 3);
    layout->addWidget(lblCirurgia, 1, 0);
    layout->addWidget(lblData, 1, 1);
    layout->addWidget(lblProfissional, 1, 2);
    layout->addWidget(lblClinica2, 1, 3);
    layout->setColumnStretch(3, 1);
    return cabecalho;
}

void TfrmCentroCirurgicoSala::MostrarCabecalho() {
    lblPaciente->setText(Cirurgia.paciente);
    lblData->setText(Cirurgia.data.toTimeZone(fusohorario::Zona()).toString("dd.MM.yyyy"));
    lblCirurgia->setText(Cirurgia.cirurgia);
    // A doctor the list lacks (no longer a doctor) is shown by name alone, never with another
    // doctor's council number.
    const TMemoryTable* medicos = dm::DM->mListaDeMedicos;
    QString profissional = Cirurgia.profissional;
    if (const_cast<TMemoryTable*>(medicos)->locate("username", Cirurgia.profissional))
        profissional += "/" + medicos->field("conselho_profissional").asString();
    lblProfissional->setText(profissional);
    lblTelefone->setText(Cirurgia.telefone);
}

QWidget* TfrmCentroCirurgicoSala::CriarOperatorio() {
    tabOperatorio = NovoPainel(this, "tabOperatorio");
    auto* btnOperatorioSalvar = NovoBotao(tabOperatorio, "btnOperatorioSalvar", "Salvar");
    // A click saves once: the description keeps its focus, so leaving it does not save first
    // and a row changed elsewhere is said before anything typed is stored over it.
    btnOperatorioSalvar->setFocusPolicy(Qt::TabFocus);
    auto* Button1 = NovoBotao(tabOperatorio, "Button1", "Imprimir");
    ckbComplicacao =
        NovaMarcacao(tabOperatorio, "ckbComplicacao", "Houve alguma complicação na cirurgia");
    mmDescricaoCirurgica = Novo<QPlainTextEdit>(tabOperatorio, "mmDescricaoCirurgica");
    mmDescricaoCirurgica->installEventFilter(this);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnOperatorioSalvar);
    botoes->addWidget(Button1);
    botoes->addStretch();
    auto* observacoes = new QHBoxLayout;
    observacoes->addWidget(ckbComplicacao);
    observacoes->addSpacing(24);
    observacoes->addWidget(NovoRotulo(tabOperatorio, nullptr, "Observações"));
    observacoes->addStretch();
    auto* layout = new QVBoxLayout(tabOperatorio);
    layout->addLayout(botoes);
    layout->addLayout(observacoes);
    layout->addWidget(NovoTitulo(tabOperatorio, nullptr, "Descrição cirúrgica"));
    layout->addWidget(mmDescricaoCirurgica, 1);

    connect(btnOperatorioSalvar, &QPushButton::clicked, this,
            &TfrmCentroCirurgicoSala::Salvar_AlteracoesEmCirurgiaDados);
    connect(Button1, &QPushButton::clicked, this, &TfrmCentroCirurgicoSala::Button1Click);
    return tabOperatorio;
}

bool TfrmCentroCirurgicoSala::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the description saves it (when it changed).
    if (watched == mmDescricaoCirurgica && event->type() == QEvent::FocusOut)
        Salvar_AlteracoesEmCirurgiaDados();
    return QDialog::eventFilter(watched, event);
}

// The close box, Esc and accept all end here.
void TfrmCentroCirurgicoSala::reject() {
    // A row refused by the back end keeps the window open with what was typed, and a material
    // being inserted (its panel open) is asked about.
    if (!PodeFechar(m_modeloMateriais,
                    [this] { return !pnlInserirCirurgiaProdutos->isHidden(); }) ||
        !ModeloDaGrade(gridTaxaSala)->postPending())
        return;
    // The description typed is stored on closing, as on leaving its box; one that could not be
    // stored keeps the window open with it.
    mmDescricaoCirurgica->removeEventFilter(this);
    if (mmDescricaoCirurgica->toPlainText() !=
            frmcentrocirurgicosala::CirurgiaDados.descricao_cirurgica &&
        !Salvar_AlteracoesEmCirurgiaDados()) {
        mmDescricaoCirurgica->installEventFilter(this);
        return;
    }
    Cirurgia.id = 0;
    frmcentrocirurgicosala::CirurgiaDados = {};
    QDialog::reject();
}

// Room fees ---------------------------------------------------------------------------------

void TfrmCentroCirurgicoSala::GetCirurgiaTaxas(qint64 cirurgiaId) {
    const RestResponse r =
        Ler("cirurgia_taxas?select=*&cirurgia_id=eq." + QString::number(cirurgiaId));
    if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
        CarregarTaxas(*mTaxas, r.body);
}

void TfrmCentroCirurgicoSala::InserirTaxaDeSala(qint64 cirurgiaId) {
    if (cbTaxaSala->currentText().isEmpty()) {
        Dialogs::Warning("Favor escolher a taxa de sala.");
        return;
    }
    const TGravacao g = InserirTaxa(cirurgiaId, *dm::DM->mTipoCirurgiaTaxas,
                                    Cirurgia.data.toTimeZone(fusohorario::Zona()).date());
    if (!g.gravado()) {
        AvisarGravacao(g, "Não foi possível incluir a taxa de sala.");
        return;
    }
    cbTaxaSala->setCurrentIndex(-1);
    GetCirurgiaTaxas(cirurgiaId);
    Get_CirurgiaProdutos(cirurgiaId);
}

void TfrmCentroCirurgicoSala::ApagarTaxaDeSala() {
    PerguntarEApagarTaxa(*mTaxas, [this] { GetCirurgiaTaxas(Cirurgia.id); });
}

// Operative data ----------------------------------------------------------------------------

void TfrmCentroCirurgicoSala::Get_CirurgiaDados(qint64 cirurgiaId) {
    const RestResponse r =
        Ler("cirurgia_dados?select=*&cirurgia_id=eq." + QString::number(cirurgiaId));
    if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
        Carregar_CirurgiaDadosNoDataSet(r.body);
}

void TfrmCentroCirurgicoSala::Carregar_CirurgiaDadosNoDataSet(const QByteArray& lista) {
    const QJsonArray linhas = JsonParseArray(lista);
    if (linhas.isEmpty())
        m_semDadosOperatorios = true;
    auto& dados = frmcentrocirurgicosala::CirurgiaDados;
    for (const QJsonValue& linha : linhas) {
        const JsonRowReader ler(linha);
        ler("id", dados.id);
        ler("cirurgia_id", dados.cirurgia_id);
        ler("versao", dados.versao);
        if (ler("descricao_cirurgica", dados.descricao_cirurgica))
            mmDescricaoCirurgica->setPlainText(dados.descricao_cirurgica);
        if (ler("op_complicacao", dados.op_complicacao))
            ckbComplicacao->setChecked(dados.op_complicacao);
    }
}

bool TfrmCentroCirurgicoSala::BuscarIdDaCirurgiaDados(TCirurgiaDados& dados) {
    const RestResponse r =
        Ler("cirurgia_dados?select=id,versao&cirurgia_id=eq." + QString::number(Cirurgia.id));
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return false;
    const QJsonArray linhas = JsonParseArray(r.body);
    dados.id = linhas.isEmpty() ? 0 : JsonInt(linhas.last(), "id");
    dados.versao = linhas.isEmpty() ? 0 : JsonInt(linhas.last(), "versao");
    return true;
}

bool TfrmCentroCirurgicoSala::Salvar_AlteracoesEmCirurgiaDados() {
    auto& dados = frmcentrocirurgicosala::CirurgiaDados;
    const QString texto = mmDescricaoCirurgica->toPlainText();
    // Nothing changed here, nothing is written: a sheet left open must not put back over
    // another station's text the one it read.
    if (m_salvandoDados ||
        (texto == dados.descricao_cirurgica && ckbComplicacao->isChecked() == dados.op_complicacao))
        return true;
    m_salvandoDados = true;
    const auto fim = qScopeGuard([this] { m_salvandoDados = false; });
    // A row is created only when this sheet has seen that there is none; after a failed load
    // the row may well exist, and a second one would hide its text.
    if (dados.id == 0 && !m_semDadosOperatorios && !BuscarIdDaCirurgiaDados(dados))
        return false;
    const QByteArray corpo = CorpoDaCirurgiaDados(Cirurgia.id, texto, ckbComplicacao->isChecked());
    const QString falha = "Não foi possível salvar a descrição cirúrgica.";
    if (dados.id > 0) {
        const TGravacao g = GravarCirurgiaDados(dados, corpo);
        if (g.resultado == TResultadoDaGravacao::AlteradoEmOutraEstacao) {
            // The sheet shows the stored row, which the next save names; a description typed
            // here stays in its box, the tick shows the stored one.
            const bool digitado = texto != dados.descricao_cirurgica;
            Carregar_CirurgiaDadosNoDataSet(QJsonDocument(g.linhas).toJson());
            if (digitado)
                mmDescricaoCirurgica->setPlainText(texto);
        }
        // Deleted elsewhere, the row keeps its id: a next save is said again, never a new row.
        AvisarGravacao(g, falha);
        if (!g.gravado())
            return false;
    } else {
        const TGravacao g = InserirCirurgiaDados(corpo);
        if (!g.gravado()) {
            AvisarGravacao(g, falha);
            // Another station created it meanwhile: the next save changes that row.
            m_semDadosOperatorios = false;
            return false;
        }
    }
    Get_CirurgiaDados(Cirurgia.id);
    return true;
}

// Printing ----------------------------------------------------------------------------------

void TfrmCentroCirurgicoSala::Button1Click() {
    TReport frReport1;
    frReport1.SetVariableHandler([this](const QString& nome) { return frReport1GetValue(nome); });
    if (frReport1.LoadFromFile("relatorios\\cirurgia_descricao_cirurgica.lrf"))
        frReport1.Preview();
}

QVariant TfrmCentroCirurgicoSala::frReport1GetValue(const QString& ParName) const {
    if (ParName == "nome_paciente")
        return Cirurgia.paciente;
    if (ParName == "data")
        return Cirurgia.data.toTimeZone(fusohorario::Zona());
    if (ParName == "profissional")
        return Cirurgia.profissional;
    if (ParName == "cirurgia")
        return Cirurgia.cirurgia;
    if (ParName == "telefone")
        return Cirurgia.telefone;
    if (ParName == "descricao_cirurgica")
        return frmcentrocirurgicosala::CirurgiaDados.descricao_cirurgica;
    // The clinic heading every sheet.
    return VariavelDaClinica(ParName);
}
