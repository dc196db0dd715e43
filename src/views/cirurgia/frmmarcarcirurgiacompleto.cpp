#include "views/cirurgia/frmmarcarcirurgiacompleto.h"

#include "componentes/fecharcadastro.h"
#include "componentes/gravadoas.h"
#include "componentes/kit.h"
#include "componentes/rotulado.h"
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/mascara.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/cirurgia/cirurgia.h"
#include "views/cirurgia/dadosdacirurgia.h"
#include "views/cirurgia/frmprodutosconsumo.h"
#include "views/cirurgia/listademedicos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The surgery's fields with their captions close above them.
constexpr TRotulo Campo{.junto = true};

} // namespace

TfrmMarcarCirurgiaCompleto::TfrmMarcarCirurgiaCompleto(QWidget* parent) : QDialog(parent) {
    setObjectName("frmMarcarCirurgiaCompleto");
    setWindowTitle("Marcar cirurgia");

    mListaDeMedicos = NovaListaDeMedicos(this);

    pgPaginas = Novo<QStackedWidget>(this, "pgPaginas");
    tabProcurarPAciente = CriarPaginaDePesquisa();
    tabMarcarCirurgia = CriarPaginaDaCirurgia();
    tabNovoPaciente = CriarPaginaDoPaciente();
    pgPaginas->addWidget(tabProcurarPAciente);
    pgPaginas->addWidget(tabMarcarCirurgia);
    pgPaginas->addWidget(tabNovoPaciente);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CriarCabecalho());
    layout->addWidget(pgPaginas, 1);
    layout->addWidget(CriarRodape());
    TamanhoNaTela(this, 1100, 760);

    // The plans list was loaded at the start of the run.
    cbPlanosDeSaude->addItem(QString());
    if (dm::listaPlanosDeSaude)
        cbPlanosDeSaude->addItems(dm::listaPlanosDeSaude->items());
    // Another desk may have changed a price table since this run read it: each opening reads a
    // table's procedures afresh, so a procedure added is booked at the price stored now.
    dm::IdDasTabelasDoProcedimentosNoDataSet.clear();
    if (dm::DM)
        dm::DM->mProcedimentos->emptyTable();
}

void TfrmMarcarCirurgiaCompleto::Abrir(QWidget* owner, const TAberturaCirurgia& abertura) {
    TfrmMarcarCirurgiaCompleto frm(owner);
    frm.cirurgiaId = abertura.cirurgiaId;
    frm.nomePaciente = abertura.nomePaciente;
    if (abertura.horario.isValid())
        frm.dtHorario->MostrarMomento(abertura.horario);
    if (frm.Abrir_Cirurgia(abertura.cirurgiaId))
        frm.exec();
}

QWidget* TfrmMarcarCirurgiaCompleto::CriarCabecalho() {
    auto* cabecalho = NovoPainel(this, "pnlCabecalho");
    lblNomePaciente = NovoRotulo(cabecalho, "lblNomePaciente");
    QFont grande = lblNomePaciente->font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    lblNomePaciente->setFont(grande);
    edtTelefoneCelularHeader = NovaCaixa(cabecalho, "edtTelefoneCelularHeader");
    edtTelefoneCelularHeader->setFixedWidth(160);
    UsarMascaraTelefone(edtTelefoneCelularHeader);
    btnNovoPaciente = NovoBotao(cabecalho, "btnNovoPaciente", "Novo paciente");
    btnIrParaProcurar = NovoBotao(cabecalho, "btnIrParaProcurar", "Procurar");

    auto* layout = new QHBoxLayout(cabecalho);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblNomePaciente, 1);
    layout->addWidget(edtTelefoneCelularHeader);
    layout->addWidget(btnNovoPaciente);
    layout->addWidget(btnIrParaProcurar);

    connect(btnNovoPaciente, &QPushButton::clicked, this,
            &TfrmMarcarCirurgiaCompleto::AjustarComponentesNovoPaciente);
    connect(btnIrParaProcurar, &QPushButton::clicked, this,
            &TfrmMarcarCirurgiaCompleto::AjustarComponentesParaPesquisarPaciente);
    return cabecalho;
}

QWidget* TfrmMarcarCirurgiaCompleto::CriarPaginaDaCirurgia() {
    auto* pagina = NovoPainel(this, "tabMarcarCirurgia");

    dtHorario = NovoHorario(pagina, "dtHorario", "dd-MM-yyyy HH:mm");
    dtHorario->MostrarMomento(relogio::Agora());
    cbDuracao =
        NovaLista(pagina, "cbDuracao", {"10", "15", "20", "30", "45", "60", "90", "120", "150"});
    cbDuracao->setEditable(true);
    cbDuracao->setCurrentText("30");
    cbMedicoResponsavel = NovaLista(pagina, "cbMedicoResponsavel");
    cbSala = NovaLista(pagina, "cbSala");
    for (const char* sala : SalasCirurgicas)
        cbSala->addItem(QString::fromUtf8(sala));
    cbSala->setCurrentIndex(0);
    cbCirurgia = NovaLista(pagina, "cbCirurgia");
    cbLateralidade = NovaLista(pagina, "cbLateralidade", {"", "OD", "OE", "AO"});
    edtMaterial = NovaCaixa(pagina, "edtMaterial");
    Button1 = NovoBotao(pagina, "Button1", "Consumo");
    // The materials belong to a stored surgery: a new one is saved first, and a save refused
    // opens nothing.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (!PostarEdicoes() || !CirurgiaGuardada())
            return;
        TfrmProdutosConsumo::Abrir(
            this, nomePaciente,
            {cirurgiaId, cbCirurgia->currentText(), dtHorario->date().toString("dd/MM/yyyy")});
    });

    // As wide as its date and time: a narrower box scrolls its text, and a click meant for the
    // hour lands on the minutes.
    dtHorario->setMinimumWidth(dtHorario->sizeHint().width());
    auto* linha1 = new QHBoxLayout;
    linha1->addLayout(Rotulado(pagina, "Data da cirurgia", dtHorario, Campo));
    linha1->addLayout(Rotulado(pagina, "Duração", cbDuracao, Campo));
    linha1->addLayout(Rotulado(pagina, "Médico responsável", cbMedicoResponsavel, Campo), 2);
    linha1->addLayout(Rotulado(pagina, "Sala", cbSala, Campo));
    auto* linha2 = new QHBoxLayout;
    linha2->addLayout(Rotulado(pagina, "Cirurgia", cbCirurgia, Campo), 2);
    linha2->addLayout(Rotulado(pagina, "Lateralidade", cbLateralidade, Campo));
    linha2->addLayout(Rotulado(pagina, "Material", edtMaterial, Campo), 2);
    linha2->addWidget(Button1, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(linha1);
    layout->addLayout(linha2);
    layout->addWidget(CriarProcedimentos());
    layout->addWidget(CriarTaxasERepasses(), 1);

    connect(cbMedicoResponsavel, &QComboBox::textActivated, this,
            &TfrmMarcarCirurgiaCompleto::cbMedicoResponsavelChange);
    // Only the user's choice adds a fee; a text set while loading adds none.
    connect(cbCirurgia, &QComboBox::textActivated, this,
            &TfrmMarcarCirurgiaCompleto::cbCirurgiaChange);
    return pagina;
}

QWidget* TfrmMarcarCirurgiaCompleto::CriarRodape() {
    auto* rodape = NovoPainel(this, "pnlRodape");
    btnApagar = NovoBotao(rodape, "btnApagar", "Apagar");
    btnApagar->setFixedWidth(120);
    btnFechar = NovoBotao(rodape, "btnFechar", "Fechar");
    btnSalvar = NovoBotao(rodape, "btnSalvar", "Salvar e fechar");
    m_gravadoAs = NovaLinhaGravadoAs(rodape, "lblGravado");
    auto* layout = new QHBoxLayout(rodape);
    layout->setContentsMargins(0, 0, 16, 0);
    layout->setSpacing(16);
    layout->addWidget(btnApagar);
    layout->addWidget(m_gravadoAs);
    layout->addStretch(1);
    layout->addWidget(btnFechar);
    layout->addWidget(btnSalvar);
    connect(btnApagar, &QPushButton::clicked, this, &TfrmMarcarCirurgiaCompleto::btnApagarClick);
    // "Fechar", Esc and the close box: what was typed into the grids is stored first, a row the
    // back end refused keeping the window open, and typing not saved is dropped only when the
    // user says so.
    PerguntarAoFechar(
        this, btnFechar, [this] { return HaDigitacao(); }, PerguntaNaoSalvos,
        [this] { return PostarEdicoes(); });
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmMarcarCirurgiaCompleto::btnSalvarClick);
    return rodape;
}

bool TfrmMarcarCirurgiaCompleto::GravadoNoRodape(bool gravado) {
    if (gravado)
        GravadoAs(m_gravadoAs, relogio::Agora());
    else
        m_gravadoAs->clear();
    return gravado;
}

bool TfrmMarcarCirurgiaCompleto::Abrir_Cirurgia(qint64 id) {
    btnApagar->setText("Apagar");
    btnApagar->setFixedWidth(120);
    btnApagar->setStyleSheet({});
    // The doctors, the surgery types and a booked surgery with its procedures, fees and payouts
    // are read together, and handled in this order once all have come: the payouts name their
    // doctors, the surgery's boxes offer the types.
    TLeituraJunta tipos = dm::DM->LeituraDeTipoCirurgiaTaxas();
    tipos.tratar = [this, carregar = tipos.tratar](const RestResponse& r) {
        carregar(r);
        CopiarCirurgiaTaxasDoDM();
        return true;
    };
    QList<TLeituraJunta> leituras{LeituraDosMedicos(), tipos};
    if (id > 0) {
        // The lists are asked with the surgery, before its row names its id.
        cirurgiaId = id;
        const auto cirurgia = [this](const RestResponse& r) {
            if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
                return false;
            // A surgery deleted meanwhile would open on the defaults, and its save would book
            // a new one under the old list's name.
            if (JsonParseArray(r.body).isEmpty()) {
                Dialogs::Warning("Registro não encontrato. ");
                return false;
            }
            CarregarCirurgia(r.body);
            AjustarComponentesAoCarregarDadosDoPaciente();
            return true;
        };
        leituras << TLeituraJunta{"cirurgias?id=eq." + QString::number(id) + "&select=*", cirurgia}
                 << LeituraDasAutorizacoes() << LeituraDosRepasses() << LeituraDasTaxas();
    }
    if (!LerJuntas(leituras))
        return false;
    if (id <= 0) {
        AjustarComponentesParaPesquisarPaciente();
        lblNomePaciente->setText("  Novo paciente");
        return true;
    }
    // The procedure box offers the stored plan's price table: read after the surgery names it.
    cbPlanosDeSaudeChange();
    Carregada();
    return true;
}

TLeituraJunta TfrmMarcarCirurgiaCompleto::LeituraDosMedicos() {
    return {LeituraDaListaDeMedicos(), [this](const RestResponse& r) {
                if (r.status == 200)
                    CarregarListaDeMedicosNoDataSet(r.body);
                GetRestError("get", r.status, QString::fromUtf8(r.body));
                return true;
            }};
}

void TfrmMarcarCirurgiaCompleto::CarregarListaDeMedicosNoDataSet(const QByteArray& json) {
    CarregarListaDeMedicos(mListaDeMedicos, json);
    cbMedicoResponsavel->clear();
    cbRepassePara->clear();
    // Nobody is chosen yet: the payout box lists every doctor, the responsible one too.
    cbMedicoResponsavel->addItem(QString());
    cbRepassePara->addItem(QString());
    for (int row = 0; row < mListaDeMedicos->recordCount(); ++row) {
        cbMedicoResponsavel->addItem(mListaDeMedicos->value(row, "username").toString());
        if (mListaDeMedicos->value(row, "user_id").toString() != medicoResponsavel)
            cbRepassePara->addItem(mListaDeMedicos->value(row, "username").toString());
    }
}

void TfrmMarcarCirurgiaCompleto::CopiarCirurgiaTaxasDoDM() {
    TMemoryTable* tipos = dm::DM->mTipoCirurgiaTaxas;
    cbCirurgia->clear();
    cbTaxaSala->clear();
    cbCirurgia->addItem(QString());
    cbTaxaSala->addItem(QString());
    for (int row = 0; row < tipos->recordCount(); ++row) {
        cbCirurgia->addItem(tipos->value(row, "descricao").toString());
        cbTaxaSala->addItem(tipos->value(row, "descricao").toString());
    }
    // The fee added before any choice is the list's last type.
    tipos->last();
}

void TfrmMarcarCirurgiaCompleto::MostrarNaLista(QComboBox* box, const QString& texto) {
    if (box->findText(texto) < 0)
        box->addItem(texto);
    box->setCurrentIndex(box->findText(texto));
}

void TfrmMarcarCirurgiaCompleto::CarregarCirurgia(const QByteArray& json) {
    for (const QJsonValue& linha : JsonParseArray(json)) {
        LerIdentificacao(linha);
        m_carregada = linha.toObject();
        // What the row leaves empty keeps the box as the dialog opened it.
        const TDadosDaCirurgia c = LerDadosDaCirurgia(m_carregada, fusohorario::Zona());
        if (!c.telefoneCelular.isEmpty())
            edtTelefoneCelularHeader->setText(c.telefoneCelular);
        if (c.horario.isValid())
            dtHorario->MostrarMomento(c.horario);
        if (c.duracao != 0)
            cbDuracao->setCurrentText(QString::number(c.duracao));
        // A doctor who has lost the role keeps the surgery: the box stays empty and the stored
        // id is saved back.
        if (!c.profissional.isEmpty()) {
            medicoResponsavel = c.profissional;
            cbMedicoResponsavel->setCurrentIndex(0);
            if (mListaDeMedicos->locate("user_id", c.profissional))
                cbMedicoResponsavel->setCurrentText(mListaDeMedicos->field("username").asString());
        }
        if (!c.cirurgia.isEmpty()) {
            MostrarNaLista(cbCirurgia, c.cirurgia);
            m_cirurgiaEscolhida = c.cirurgia;
        }
        if (!c.planoDeSaude.isEmpty())
            MostrarNaLista(cbPlanosDeSaude, c.planoDeSaude);
        if (!c.lateralidade.isEmpty())
            cbLateralidade->setCurrentText(c.lateralidade);
        if (!c.material.isEmpty())
            edtMaterial->setText(c.material);
        if (!c.sala.isEmpty())
            MostrarNaLista(cbSala, c.sala);
    }
}

void TfrmMarcarCirurgiaCompleto::LerIdentificacao(const QJsonValue& linha) {
    if (JsonHas(linha, "id"))
        cirurgiaId = JsonInt(linha, "id");
    if (JsonHas(linha, "paciente_id"))
        pacienteID = JsonInt(linha, "paciente_id");
    if (JsonHas(linha, "paciente_nome")) {
        nomePaciente = JsonText(linha, "paciente_nome");
        lblNomePaciente->setText("  " + nomePaciente);
    }
}

void TfrmMarcarCirurgiaCompleto::cbMedicoResponsavelChange(const QString& texto) {
    if (mListaDeMedicos->locate("username", texto))
        medicoResponsavel = mListaDeMedicos->field("user_id").asString();
    else
        medicoResponsavel.clear();
}

bool TfrmMarcarCirurgiaCompleto::CirurgiaGuardada() {
    if (m_apagada)
        return false;
    if (cirurgiaId > 0)
        return true;
    SalvarOuAtualizarCirurgia(false);
    return cirurgiaId > 0;
}

void TfrmMarcarCirurgiaCompleto::cbCirurgiaChange(const QString& texto) {
    // A type no longer offered (shown because the surgery holds it) has no fee to add.
    if (!dm::DM->mTipoCirurgiaTaxas->locate("descricao", texto) || texto.isEmpty())
        return;
    if (!CirurgiaGuardada()) {
        cbCirurgia->setCurrentText(m_cirurgiaEscolhida);
        return;
    }
    m_cirurgiaEscolhida = texto;
    InserirTaxaDeSala();
}

bool TfrmMarcarCirurgiaCompleto::SalvarOuAtualizarCirurgia(bool fechar) {
    if (pacienteID == 0 || nomePaciente.isEmpty()) {
        Dialogs::Message("Selecione um paciente.");
        return false;
    }
    const int duracao = DuracaoDaCirurgia(cbDuracao->currentText());
    if (duracao == 0) {
        Dialogs::Message("Selecione a duração da cirurgia.");
        cbDuracao->setFocus();
        return false;
    }
    if (medicoResponsavel.isEmpty()) {
        Dialogs::Message("Selecione o médico responsável pela cirurgia.");
        cbMedicoResponsavel->setFocus();
        return false;
    }
    if (!PostarEdicoes())
        return false;

    const QByteArray corpo = CorpoDaTela();

    // The surgery as loaded: one changed or deleted at another station meanwhile is not
    // written over, nor booked again.
    if (!CirurgiaGravada(cirurgiaId == 0 ? InserirCirurgia(corpo)
                                         : GravarCirurgia(m_carregada, corpo)))
        return false;
    if (fechar)
        accept();
    return true;
}

QByteArray TfrmMarcarCirurgiaCompleto::CorpoDaTela() const {
    TDadosDaCirurgia dados;
    dados.pacienteId = pacienteID;
    dados.pacienteNome = nomePaciente;
    dados.telefoneCelular = edtTelefoneCelularHeader->text();
    dados.horario = HorarioNaZona(dtHorario->date(), dtHorario->time(), fusohorario::Zona());
    dados.sala = cbSala->currentText();
    dados.duracao = DuracaoDaCirurgia(cbDuracao->currentText());
    dados.profissional = medicoResponsavel;
    dados.planoDeSaude = cbPlanosDeSaude->currentText();
    dados.cirurgia = cbCirurgia->currentText();
    dados.material = edtMaterial->text();
    dados.lateralidade = cbLateralidade->currentText();
    return CorpoDaCirurgia(dados);
}

bool TfrmMarcarCirurgiaCompleto::HaDigitacao() const {
    const bool cirurgia =
        pgPaginas->currentWidget() == tabMarcarCirurgia && CorpoDaTela() != m_salvo;
    const bool paciente =
        pgPaginas->currentWidget() == tabNovoPaciente && CorpoDoCadastro() != m_cadastro;
    return cirurgia || paciente;
}

bool TfrmMarcarCirurgiaCompleto::CirurgiaGravada(const TGravacao& gravacao) {
    // A room already taken at that time (the back end's 409) asks for another time; the reason
    // names the room.
    const bool salaOcupada =
        gravacao.resultado == TResultadoDaGravacao::Recusado && gravacao.status == 409;
    AvisarGravacao(gravacao, salaOcupada ? "Não é possível inserir o dado porque ele já existe no "
                                           "sistema. \nPor favor, altere o horário escolhido."
                                         : "Não foi possível salvar a cirurgia.");
    switch (gravacao.resultado) {
    case TResultadoDaGravacao::Gravado:
        LerIdentificacao(gravacao.linha());
        m_carregada = gravacao.linha();
        Carregada();
        return true;
    case TResultadoDaGravacao::AlteradoEmOutraEstacao: {
        const QHash<QString, QString> digitado = m_texto.Digitado(this);
        CarregarCirurgia(QJsonDocument(gravacao.linhas).toJson());
        GetCirurgiaAutorizacoes();
        GetCirurgiaRepasse();
        GetCirurgiaTaxas();
        Carregada();
        TTextoDigitado::Devolver(this, digitado);
        return false;
    }
    case TResultadoDaGravacao::ApagadoEmOutraEstacao:
        // Saving again would book anew what the other station deleted; the lists show that
        // nothing of it is left.
        m_apagada = true;
        btnSalvar->setEnabled(false);
        btnApagar->setEnabled(false);
        GetCirurgiaAutorizacoes();
        GetCirurgiaRepasse();
        GetCirurgiaTaxas();
        return false;
    case TResultadoDaGravacao::Recusado:
        break;
    }
    return false;
}

void TfrmMarcarCirurgiaCompleto::Carregada() {
    m_salvo = CorpoDaTela();
    m_texto.Guardar(this);
}

bool TfrmMarcarCirurgiaCompleto::PostarEdicoes() {
    for (QTableView* grade : {dbgCirurgiaAutorizacoes, gridRepassePara, gridTaxaSala}) {
        auto* modelo = qobject_cast<TMemoryTableModel*>(grade->model());
        if (modelo && !modelo->postPending())
            return false;
    }
    return true;
}

void TfrmMarcarCirurgiaCompleto::btnSalvarClick() {
    if (!PostarEdicoes())
        return;
    if (pgPaginas->currentWidget() == tabMarcarCirurgia)
        SalvarOuAtualizarCirurgia(true);
    else if (pgPaginas->currentWidget() == tabNovoPaciente)
        SalvarOuAtualizarPaciente();
}

void TfrmMarcarCirurgiaCompleto::btnApagarClick() {
    if (btnApagar->text() == "Confirmar exclusão?") {
        ApagarCirurgia(cirurgiaId);
        return;
    }
    btnApagar->setText("Confirmar exclusão?");
    btnApagar->setStyleSheet("QPushButton { background-color: #C80000; color: white; }");
    btnApagar->setFixedWidth(320);
}

void TfrmMarcarCirurgiaCompleto::ApagarCirurgia(qint64 id) {
    // A surgery that has payments is refused (409), and the user is told why.
    QJsonObject carregada = m_carregada;
    carregada.insert("id", id);
    const TGravacao g = ApagarCirurgiaCarregada(carregada);
    if (g.resultado == TResultadoDaGravacao::ApagadoEmOutraEstacao) {
        AvisarGravacao(g, FalhaAoApagar);
        accept();
        return;
    }
    if (g.resultado == TResultadoDaGravacao::Recusado) {
        AvisarGravacao(g, FalhaAoApagar);
        return;
    }
    if (CirurgiaGravada(g))
        accept();
}
