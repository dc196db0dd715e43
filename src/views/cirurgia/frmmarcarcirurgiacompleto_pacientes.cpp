// The patient of the surgery: found by the sound of the name, edited, or registered on the spot.
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"

#include "componentes/colunasnalargura.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "componentes/rotulado.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/mascara.h"
#include "core/procurarcep.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/pacientes/codigofonetico.h"
#include "views/pacientes/datadenascimento.h"
#include "views/pacientes/enderecodocadastro.h"
#include "views/pacientes/listadepacientes.h"
#include "views/pacientes/pacientecontroller.h"
#include "views/pacientes/semacentos.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The kinds offered in both social-network boxes. The boxes are made editable further down, so a
// kind not in this list can be typed, and it is saved as typed.
const QStringList RedesSociais = {"Facebook", "Instagram", "TikTok", "X"};

// The search sends the first four words that are there; the blanks between them count for
// nothing.
QString PrimeirasPalavras(const QString& texto) {
    // Splitting on single spaces with SkipEmptyParts drops the empty pieces that runs of blanks
    // leave. For example, "  Ana   Maria  " becomes ["Ana", "Maria"] and is sent as "Ana Maria".
    // mid returns fewer items when there are fewer words than PalavrasProcuradas.
    return texto.split(u' ', Qt::SkipEmptyParts).mid(0, PalavrasProcuradas).join(u' ');
}

} // namespace

// Builds the search page: a name box with its button, and a patient list below it. The list's
// select action books for the row's patient. Its edit action opens that patient's register.
QWidget* TfrmMarcarCirurgiaCompleto::CriarPaginaDePesquisa() {
    auto* pagina = NovoPainel(this, "tabProcurarPAciente");
    edtProcurar = NovaCaixa(pagina, "edtProcurar");
    btnProcurar = NovoBotao(pagina, "btnProcurar", "Procurar");

    mListaPacientes = NovaTabelaDePacientes(this);
    mListaPacientes->setObjectName("mListaPacientes");
    pnlListaPacientes = NovoPainel(pagina, "pnlListaPacientes");
    dbgListaPacientes =
        NovaGrade(pnlListaPacientes, "dbgListaPacientes", mListaPacientes,
                  ColunasDePacientes({.larguras = {160, 420, 160},
                                      .selecionar = [this] { SelecionarPaciente(); },
                                      .editar = [this] { EditarPaciente(); }}));
    new TColunasNaLargura(dbgListaPacientes);
    auto* lista = new QVBoxLayout(pnlListaPacientes);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->addWidget(dbgListaPacientes);
    // The list stays hidden until ProcurarPaciente finds at least one patient. Choosing a patient
    // in AjustarComponentesAoCarregarDadosDoPaciente empties it and hides it again.
    pnlListaPacientes->hide();

    auto* linha = new QHBoxLayout;
    linha->addWidget(NovoRotulo(pagina, nullptr, "Nome do paciente"));
    linha->addWidget(edtProcurar, 1);
    linha->addWidget(btnProcurar);
    auto* layout = new QVBoxLayout(pagina);
    layout->addLayout(linha);
    layout->addWidget(pnlListaPacientes, 1);
    layout->addStretch(0);

    // The search runs only when the button is clicked. ProcurarPaciente ignores text shorter than
    // two characters.
    connect(btnProcurar, &QPushButton::clicked, this,
            [this] { ProcurarPaciente(edtProcurar->text()); });
    return pagina;
}

// Builds the register page, which serves both a new patient and an existing one being edited. It
// is laid out as a grid of labelled boxes in four equal columns.
QWidget* TfrmMarcarCirurgiaCompleto::CriarPaginaDoPaciente() {
    auto* pagina = NovoPainel(this, "tabNovoPaciente");
    edtNome = NovaCaixa(pagina, "edtNome");
    edtTelefoneCelular = NovaCaixa(pagina, "edtTelefoneCelular");
    UsarMascaraTelefone(edtTelefoneCelular);
    edtDN = NovaCaixa(pagina, "edtDN");
    UsarMascaraData(edtDN);
    // This lets eventFilter see the birth-date box lose focus.
    edtDN->installEventFilter(this);
    edtCPF = NovaCaixa(pagina, "edtCPF");
    UsarMascaraCPF(edtCPF);
    edtRG = NovaCaixa(pagina, "edtRG");
    edtCNS = NovaCaixa(pagina, "edtCNS");
    edtNumeroProntuario = NovaCaixa(pagina, "edtNumeroProntuario");
    edtNumeroProntuario->setReadOnly(true);
    edtNomeSocial = NovaCaixa(pagina, "edtNomeSocial");
    // The leading empty item is index 0. AjustarComponentesNovoPaciente selects it for a new
    // register, so no sex or marital status is chosen.
    cbSexo = NovaLista(pagina, "cbSexo", {"", "Masculino", "Feminino"});
    cbEstadoCivil =
        NovaLista(pagina, "cbEstadoCivil",
                  {"", "Solteiro(a)", "Casado(a)", "Separado(a)", "Divorciado(a)", "Viúvo(a)"});
    edtProfissao = NovaCaixa(pagina, "edtProfissao");
    edtHPP = NovaCaixa(pagina, "edtHPP");
    edtNomeMae = NovaCaixa(pagina, "edtNomeMae");
    edtNomePai = NovaCaixa(pagina, "edtNomePai");
    edtCEP = NovaCaixa(pagina, "edtCEP");
    UsarMascaraCEP(edtCEP, [this] { ProcurarCEP(); });
    edtEndereco = NovaCaixa(pagina, "edtEndereco");
    edtEmail = NovaCaixa(pagina, "edtEmail");
    cbRedeSocial1Tipo = NovaLista(pagina, "cbRedeSocial1Tipo", RedesSociais);
    // Index -1 leaves the box blank until a kind is chosen or typed. PacienteDaTela takes its
    // currentText either way.
    cbRedeSocial1Tipo->setEditable(true);
    cbRedeSocial1Tipo->setCurrentIndex(-1);
    edtRedeSocial1 = NovaCaixa(pagina, "edtRedeSocial1");
    cbRedeSocial2Tipo = NovaLista(pagina, "cbRedeSocial2Tipo", RedesSociais);
    cbRedeSocial2Tipo->setEditable(true);
    cbRedeSocial2Tipo->setCurrentIndex(-1);
    edtRedeSocial2 = NovaCaixa(pagina, "edtRedeSocial2");
    mmObservacoes = Novo<QPlainTextEdit>(pagina, "mmObservacoes");

    auto* grade = new QGridLayout(pagina);
    grade->setHorizontalSpacing(16);
    // Puts the control under its title at (linha, coluna) in the grid, spanning `colunas` of the
    // four columns.
    const auto campo = [&](int linha, int coluna, const QString& titulo, QWidget* controle,
                           int colunas = 1) {
        grade->addLayout(Rotulado(pagina, titulo, controle), linha, coluna, 1, colunas);
    };
    campo(0, 0, "Nome", edtNome, 2);
    campo(0, 2, "Telefone celular", edtTelefoneCelular);
    campo(0, 3, "Data de nascimento", edtDN);
    campo(1, 0, "CPF", edtCPF);
    campo(1, 1, "RG", edtRG);
    campo(1, 2, "CNS", edtCNS);
    campo(1, 3, "Número do prontuário", edtNumeroProntuario);
    campo(2, 0, "Nome social", edtNomeSocial, 2);
    campo(2, 2, "Sexo", cbSexo);
    campo(2, 3, "Estado civil", cbEstadoCivil);
    campo(3, 0, "Profissão", edtProfissao, 2);
    campo(3, 2, "Doenças prévias", edtHPP, 2);
    campo(4, 0, "Nome da mãe", edtNomeMae, 2);
    campo(4, 2, "Nome do pai", edtNomePai, 2);
    campo(5, 0, "CEP", edtCEP);
    campo(5, 1, "Endereço", edtEndereco, 3);
    campo(6, 0, "E-mail", edtEmail, 2);
    campo(6, 2, "Rede social", cbRedeSocial1Tipo);
    campo(6, 3, "Endereço na rede", edtRedeSocial1);
    campo(7, 2, "Rede social", cbRedeSocial2Tipo);
    campo(7, 3, "Endereço na rede", edtRedeSocial2);
    campo(8, 0, "Mais informações", mmObservacoes, 4);
    // The notes row takes the extra height. The equal column stretches keep the spans above lined
    // up.
    grade->setRowStretch(8, 1);
    for (int coluna = 0; coluna < 4; ++coluna)
        grade->setColumnStretch(coluna, 1);
    return pagina;
}

// The warning comes only while the dialog is visible, so a focus loss while it is hidden says
// nothing. The event still goes on to the base class either way.
bool TfrmMarcarCirurgiaCompleto::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the birth date says at once when it is no date; the save refuses it too.
    if (watched == edtDN && event->type() == QEvent::FocusOut && isVisible() &&
        !DataDeNascimento(edtDN->text()))
        Dialogs::Message("Favor inserir uma data válida.");
    return QDialog::eventFilter(watched, event);
}

// Clears pacienteID so the search page never carries an earlier choice. Only "Fechar" and "Novo
// paciente" are offered here, since there is nothing to save yet.
void TfrmMarcarCirurgiaCompleto::AjustarComponentesParaPesquisarPaciente() {
    pacienteID = 0;
    pgPaginas->setCurrentWidget(tabProcurarPAciente);
    lblNomePaciente->setText("  Procurar paciente");
    edtTelefoneCelularHeader->hide();
    btnNovoPaciente->show();
    btnIrParaProcurar->hide();
    btnFechar->show();
    btnSalvar->hide();
    btnApagar->hide();
    edtProcurar->setFocus();
}

// Shows the register page with "Salvar e agendar", which saves the patient and then moves on to
// the surgery. EditarPaciente overwrites the header text set here.
void TfrmMarcarCirurgiaCompleto::AjustarComponentesEditarPaciente() {
    pgPaginas->setCurrentWidget(tabNovoPaciente);
    lblNomePaciente->setText("  Novo paciente");
    edtTelefoneCelularHeader->hide();
    btnNovoPaciente->hide();
    btnIrParaProcurar->show();
    btnFechar->show();
    btnSalvar->setText("Salvar e agendar");
    btnSalvar->show();
    btnApagar->hide();
}

// Resets the patient state and the page after AjustarComponentesEditarPaciente switches to it. The
// baselines m_cadastro and m_textoDoPaciente are taken last, so the cleared page counts as
// untouched.
void TfrmMarcarCirurgiaCompleto::AjustarComponentesNovoPaciente() {
    AjustarComponentesEditarPaciente();
    pacienteID = 0;
    m_paciente = TPaciente();
    m_pacienteCarregado = {};
    // findChildren searches recursively. It reaches every line box on the page, including the
    // read-only record number and the editable boxes' own line edits.
    for (QLineEdit* caixa : tabNovoPaciente->findChildren<QLineEdit*>())
        caixa->clear();
    cbSexo->setCurrentIndex(0);
    cbEstadoCivil->setCurrentIndex(0);
    cbRedeSocial1Tipo->setCurrentIndex(-1);
    cbRedeSocial2Tipo->setCurrentIndex(-1);
    mmObservacoes->clear();
    m_cadastro = CorpoDoCadastro();
    m_textoDoPaciente.Guardar(tabNovoPaciente);
    edtNome->setFocus();
}

// Moves to the surgery page once a patient is chosen or saved, and drops the search results.
// m_salvo is taken after everything else, so the page as now shown is the baseline for unsaved
// typing.
void TfrmMarcarCirurgiaCompleto::AjustarComponentesAoCarregarDadosDoPaciente() {
    mListaPacientes->emptyTable();
    pnlListaPacientes->hide();
    pgPaginas->setCurrentWidget(tabMarcarCirurgia);
    btnNovoPaciente->hide();
    btnIrParaProcurar->hide();
    edtTelefoneCelularHeader->show();
    btnFechar->hide();
    btnApagar->show();
    btnSalvar->setText("Salvar e fechar");
    btnSalvar->show();
    m_salvo = CorpoDaTela();
}

// One character is ignored without a message. For example, "A" sends no query. A 200 reply reloads
// the list, but the panel is shown only when at least one patient came back.
void TfrmMarcarCirurgiaCompleto::ProcurarPaciente(const QString& nome) {
    if (nome.size() < 2)
        return;
    const RestResponse r =
        Ler("pacientes?" + TPacienteController::ConsultaFonetica(PrimeirasPalavras(nome)));
    if (r.status == 200) {
        CarregarPacientes(*mListaPacientes, r.body);
        if (mListaPacientes->recordCount() > 0)
            pnlListaPacientes->show();
    }
    // GetRestError is handed every reply, a 200 included.
    GetRestError("get", r.status, QString::fromUtf8(r.body));
}

// The leading blanks match the header's other texts, such as "  Procurar paciente".
void TfrmMarcarCirurgiaCompleto::MostrarPaciente(const QString& nome, const QString& telefone) {
    lblNomePaciente->setText("  " + nome);
    edtTelefoneCelularHeader->setText(telefone);
}

// Takes the id, name and phone from the current row of the search list. The full register is not
// read before moving to the surgery.
void TfrmMarcarCirurgiaCompleto::SelecionarPaciente() {
    pacienteID = mListaPacientes->field("id").asInteger();
    nomePaciente = mListaPacientes->field("nome").asString();
    MostrarPaciente(nomePaciente, mListaPacientes->field("telefone_celular").asString());
    AjustarComponentesAoCarregarDadosDoPaciente();
}

// GetPaciente fills the form and its baselines before the page switches. The header is written
// after AjustarComponentesEditarPaciente so it is not overwritten.
void TfrmMarcarCirurgiaCompleto::EditarPaciente() {
    pacienteID = mListaPacientes->field("id").asInteger();
    nomePaciente = mListaPacientes->field("nome").asString();
    edtTelefoneCelularHeader->setText(mListaPacientes->field("telefone_celular").asString());
    GetPaciente(pacienteID);
    AjustarComponentesEditarPaciente();
    // The header says whose register is open: "Novo paciente" over a patient's data misleads.
    lblNomePaciente->setText("  Editar paciente: " + nomePaciente);
}

// The patient is reset only on a 200. When the id matches no row, the form is filled from an empty
// patient. When several rows come back, the last one wins.
void TfrmMarcarCirurgiaCompleto::GetPaciente(qint64 id) {
    const RestResponse r = Ler("pacientes?id=eq." + QString::number(id));
    if (r.status == 200) {
        m_paciente = TPaciente();
        for (const QJsonValue& linha : JsonParseArray(r.body)) {
            CarregarPaciente(m_paciente, linha.toObject());
            m_pacienteCarregado = LinhaCarregada(linha.toObject(), TabelaDePacientes());
        }
        CarregarDadosDoPacienteNoForm();
    }
    GetRestError("get", r.status, QString::fromUtf8(r.body));
}

// Copies m_paciente into the boxes. An empty id or name keeps the current pacienteID or
// nomePaciente. Both baselines are retaken at the end, so the loaded data counts as untouched.
void TfrmMarcarCirurgiaCompleto::CarregarDadosDoPacienteNoForm() {
    const TPaciente& p = m_paciente;
    if (p.Id > 0)
        pacienteID = p.Id;
    if (!p.Nome.isEmpty())
        nomePaciente = p.Nome;
    edtNome->setText(p.Nome);
    edtTelefoneCelular->setText(p.TelefoneCelular);
    edtDN->setText(TextoDaDataDeNascimento(p.DataDeNascimento));
    edtNomeSocial->setText(p.NomeSocial);
    edtCPF->setText(p.CPF);
    edtRG->setText(p.RG);
    edtCNS->setText(p.CNS);
    cbSexo->setCurrentText(p.Sexo);
    cbEstadoCivil->setCurrentText(p.EstadoCivil);
    edtProfissao->setText(p.Profissao);
    edtHPP->setText(p.DoencasPrevias);
    edtNomeMae->setText(p.NomeDaMae);
    edtNomePai->setText(p.NomeDoPai);
    edtCEP->setText(p.CEP);
    edtEndereco->setText(p.Endereco);
    edtEmail->setText(p.Email);
    edtRedeSocial1->setText(p.RedeSocial1);
    cbRedeSocial1Tipo->setCurrentText(p.RedeSocialEndereco1);
    edtRedeSocial2->setText(p.RedeSocial2);
    cbRedeSocial2Tipo->setCurrentText(p.RedeSocialEndereco2);
    mmObservacoes->setPlainText(p.MaisInformacoes);
    m_cadastro = CorpoDoCadastro();
    m_textoDoPaciente.Guardar(tabNovoPaciente);
}

// The checks run in order: name, phone, then birth date. The first failure focuses its box and
// stops. A pacienteID above 0 updates the loaded row, naming its version; 0 inserts. Only a change
// at another station reloads the form. Any other failure leaves it as typed.
bool TfrmMarcarCirurgiaCompleto::SalvarOuAtualizarPaciente() {
    // Blanks or invisible characters only are no name.
    if (NomeSemLetra(edtNome->text())) {
        Dialogs::Message("Favor digitar o nome do paciente.");
        edtNome->setFocus();
        return false;
    }
    if (edtTelefoneCelular->text().isEmpty()) {
        Dialogs::Message("Favor digitar o telefone do paciente.");
        edtTelefoneCelular->setFocus();
        return false;
    }
    const std::optional<QDate> nascimento = DataDeNascimento(edtDN->text());
    if (!nascimento) {
        Dialogs::Message("Favor inserir uma data válida.");
        edtDN->setFocus();
        return false;
    }
    const QByteArray corpo =
        CorpoDoPaciente(PacienteDaTela(), *nascimento, mmObservacoes->toPlainText());
    // After AjustarComponentesNovoPaciente, pacienteID is 0, so the patient is inserted. After
    // EditarPaciente, it holds the row's id, so that row is updated.
    const TGravacao g =
        pacienteID > 0 ? GravarPaciente(m_pacienteCarregado, corpo) : InserirPaciente(corpo);
    if (!g.gravado()) {
        AvisarGravacao(g, "Não foi possível salvar o paciente.");
        if (g.resultado == TResultadoDaGravacao::AlteradoEmOutraEstacao) {
            // The stored patient shows, and what was typed here goes back over it.
            const QHash<QString, QString> digitado = m_textoDoPaciente.Digitado(tabNovoPaciente);
            m_paciente = TPaciente();
            CarregarPaciente(m_paciente, g.linha());
            m_pacienteCarregado = LinhaCarregada(g.linha(), TabelaDePacientes());
            CarregarDadosDoPacienteNoForm();
            TTextoDigitado::Devolver(tabNovoPaciente, digitado);
        }
        return false;
    }
    // The stored row becomes the loaded one, so a later save names its new version.
    m_pacienteCarregado = LinhaCarregada(g.linha(), TabelaDePacientes());
    for (const QJsonValue& linha : g.linhas) {
        // Only a row that carries an id replaces pacienteID. A reply without one keeps the current
        // id.
        if (JsonHas(linha, "id"))
            pacienteID = JsonInt(linha, "id");
        nomePaciente = JsonText(linha, "nome");
        MostrarPaciente(nomePaciente, JsonText(linha, "telefone_celular"));
    }
    AjustarComponentesAoCarregarDadosDoPaciente();
    return true;
}

// Birth date and notes are not part of the patient read here. Callers pass them to CorpoDoPaciente
// separately.
TPaciente TfrmMarcarCirurgiaCompleto::PacienteDaTela() const {
    TPaciente p;
    p.Nome = edtNome->text();
    p.TelefoneCelular = edtTelefoneCelular->text();
    p.NomeSocial = edtNomeSocial->text();
    p.CPF = edtCPF->text();
    p.RG = edtRG->text();
    p.CNS = edtCNS->text();
    p.Sexo = cbSexo->currentText();
    p.EstadoCivil = cbEstadoCivil->currentText();
    p.Profissao = edtProfissao->text();
    p.DoencasPrevias = edtHPP->text();
    p.NomeDoPai = edtNomePai->text();
    p.NomeDaMae = edtNomeMae->text();
    p.CEP = edtCEP->text();
    p.Endereco = edtEndereco->text();
    p.Email = edtEmail->text();
    p.RedeSocial1 = edtRedeSocial1->text();
    p.RedeSocialEndereco1 = cbRedeSocial1Tipo->currentText();
    p.RedeSocial2 = edtRedeSocial2->text();
    p.RedeSocialEndereco2 = cbRedeSocial2Tipo->currentText();
    return p;
}

// An invalid date becomes a null QDate. The raw date text is appended to the notes so that
// different invalid dates still give different bodies. For example, "31/02" and an empty box both
// map to a null QDate but differ in the appended text. The save builds its own body with the notes
// alone.
QByteArray TfrmMarcarCirurgiaCompleto::CorpoDoCadastro() const {
    return CorpoDoPaciente(PacienteDaTela(), DataDeNascimento(edtDN->text()).value_or(QDate()),
                           mmObservacoes->toPlainText() + edtDN->text());
}

// The address is cleared first, so a code that is not found leaves it empty rather than showing
// the previous address.
void TfrmMarcarCirurgiaCompleto::ProcurarCEP() {
    const TEnderecoCEP endereco = ConsultarCEP(edtCEP->text());
    edtEndereco->clear();
    if (!endereco.encontrado)
        return;
    edtEndereco->setText(EnderecoDoCadastro(endereco));
    edtEndereco->setFocus();
    // Right after ", n. ", where the house number goes.
    edtEndereco->setCursorPosition(int(endereco.logradouro.size()) + 5);
}
