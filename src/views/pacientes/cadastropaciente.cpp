/*
 * Builds the patient register's form and keeps one `paciente` record in step with what the user
 * types. Each box or list is bound to one member of the record through a change handler. The
 * `m_exibindo` guard stops those handlers while the form itself fills the boxes. Loading reads one
 * patient and keeps the row's id and version in `m_carregado` for later saves and deletes. Saving
 * inserts when the record has no id and updates otherwise. When another station changed the row
 * first, it shows the stored patient and puts back what was typed here.
 */
#include "views/pacientes/cadastropaciente.h"

#include "componentes/kit.h"
#include "core/clearedits.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/mascara.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "views/pacientes/semacentos.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// The failure text AvisarGravacao shows when a save is refused.
const QString FalhaAoSalvarPaciente = QStringLiteral("Não foi possível salvar o paciente.");

QComboBox* lista(const char* nome, const QStringList& itens, bool livre, QWidget* parent) {
    auto* c = NovaLista(parent, nome, itens);
    c->setEditable(livre);
    // NoInsert keeps text typed into an editable list from being added to its items.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Entering or leaving a box by the user's move inside the window; a message box or another
// window taking the focus for a while is neither.
bool movimentoDoUsuario(QEvent* event, QEvent::Type tipo) {
    if (event->type() != tipo)
        return false;
    // The cast holds because the event's type was checked on the line above, and both focus types
    // are focus events.
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
    // Focus that returns when a dialog or another window closes is no move of the user's, so it
    // neither records the name nor asks about a rename.
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

} // namespace

TCadastroPaciente::TCadastroPaciente(BuscaDeCEP procurarCEP, QWidget* parent)
    : QWidget(parent), m_procurarCEP(std::move(procurarCEP)) {
    setObjectName("Cadastro");
    CriarCampos();
}

void TCadastroPaciente::CriarCampos() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(12);
    layout->addLayout(grade);
    int linha = 0;
    // One row of boxes, each under its label, spread over the given columns of a 12-wide grid.
    const auto fileira = [&](std::initializer_list<std::tuple<QString, QWidget*, int>> campos) {
        int coluna = 0;
        for (const auto& [texto, campo, largura] : campos) {
            grade->addWidget(NovoRotulo(this, nullptr, texto), linha, coluna, 1, largura);
            grade->addWidget(campo, linha + 1, coluna, 1, largura);
            coluna += largura;
        }
        linha += 2;
    };
    // With a null member the box is not bound to the record: the id is read-only, and the birth
    // date is parsed on leaving the box and again on save.
    const auto caixa = [this](const char* nome, QString TPaciente::*campo) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(nome);
        if (campo)
            connect(edit, &QLineEdit::textChanged, this, [this, campo](const QString& texto) {
                // While the form shows a record, these handlers write nothing back into it.
                if (!m_exibindo)
                    paciente.*campo = texto;
            });
        return edit;
    };
    const auto ligar = [this](QComboBox* combo, QString TPaciente::*campo) {
        connect(combo, &QComboBox::currentTextChanged, this, [this, campo](const QString& texto) {
            if (!m_exibindo)
                paciente.*campo = texto;
        });
    };

    // The id box is written only by ExibirPaciente and never edited.
    edtCadastroId = caixa("edtCadastroId", nullptr);
    edtCadastroId->setReadOnly(true);
    edtCadastroNome = caixa("edtCadastroNome", &TPaciente::Nome);
    edtCadastroTelefoneCelular = caixa("edtCadastroTelefoneCelular", &TPaciente::TelefoneCelular);
    edtCadastroTelefoneCelular->setPlaceholderText("(00) 00000-0000");
    edtCadastroDataDeNascimento = caixa("edtCadastroDataDeNascimento", nullptr);
    edtCadastroDataDeNascimento->setPlaceholderText("dd/mm/aaaa");
    fileira({{"Prontuário", edtCadastroId, 2},
             {"Nome", edtCadastroNome, 5},
             {"Telefone celular", edtCadastroTelefoneCelular, 3},
             {"Data de nascimento", edtCadastroDataDeNascimento, 2}});

    edtCadastroCPF = caixa("edtCadastroCPF", &TPaciente::CPF);
    edtCadastroCPF->setPlaceholderText("000.000.000-00");
    edtCadastroRG = caixa("edtCadastroRG", &TPaciente::RG);
    edtCadastroCNS = caixa("edtCadastroCNS", &TPaciente::CNS);
    edtCadastroNumeroDoProntuario =
        caixa("edtCadastroNumeroDoProntuario", &TPaciente::NumeroDoProntuario);
    fileira({{"CPF", edtCadastroCPF, 3},
             {"RG", edtCadastroRG, 3},
             {"CNS", edtCadastroCNS, 3},
             {"Número do prontuário", edtCadastroNumeroDoProntuario, 3}});

    edtCadastroNomeSocial = caixa("edtCadastroNomeSocial", &TPaciente::NomeSocial);
    cbCadastroSexo = lista("cbCadastroSexo", {"", "Masculino", "Feminino"}, false, this);
    cbCadastroEstadoCivil = lista(
        "cbCadastroEstadoCivil",
        {"", "Solteiro(a)", "Casado(a)", "Separado(a)", "Divorciado(a)", "Viúvo(a)"}, false, this);
    ligar(cbCadastroSexo, &TPaciente::Sexo);
    ligar(cbCadastroEstadoCivil, &TPaciente::EstadoCivil);
    fileira({{"Nome social", edtCadastroNomeSocial, 6},
             {"Sexo", cbCadastroSexo, 3},
             {"Estado civil", cbCadastroEstadoCivil, 3}});

    edtCadastroProfissao = caixa("edtCadastroProfissao", &TPaciente::Profissao);
    edtCadastroDoencasPrevias = caixa("edtCadastroDoencasPrevias", &TPaciente::DoencasPrevias);
    fileira({{"Profissão", edtCadastroProfissao, 4},
             {"Doenças prévias", edtCadastroDoencasPrevias, 8}});

    edtCadastroNomeDaMae = caixa("edtCadastroNomeDaMae", &TPaciente::NomeDaMae);
    edtCadastroNomeDoPai = caixa("edtCadastroNomeDoPai", &TPaciente::NomeDoPai);
    fileira({{"Nome da mãe", edtCadastroNomeDaMae, 6}, {"Nome do pai", edtCadastroNomeDoPai, 6}});

    edtCadastroCEP = caixa("edtCadastroCEP", &TPaciente::CEP);
    edtCadastroCEP->setPlaceholderText("00000-000");
    btnProcurarCEP = NovoBotao(this, "btnProcurarCEP", "Procurar CEP");
    // The CEP box and its button share one grid cell inside this row widget, so the CEP box is not
    // a direct child of the form.
    auto* cep = new QWidget(this);
    auto* cepLayout = new QHBoxLayout(cep);
    cepLayout->setContentsMargins(0, 0, 0, 0);
    cepLayout->addWidget(edtCadastroCEP, 1);
    cepLayout->addWidget(btnProcurarCEP);
    edtCadastroEndereco = caixa("edtCadastroEndereco", &TPaciente::Endereco);
    fileira({{"CEP", cep, 3}, {"Endereço", edtCadastroEndereco, 9}});

    edtCadastroEmail = caixa("edtCadastroEmail", &TPaciente::Email);
    cbCadastroRedeSocial1 =
        lista("cbCadastroRedeSocial1", {"", "X (Twitter)", "Instagram", "Facebook", "TikTok", ""},
              true, this);
    ligar(cbCadastroRedeSocial1, &TPaciente::RedeSocial1);
    edtCadastroRedeSocialEndereco1 =
        caixa("edtCadastroRedeSocialEndereco1", &TPaciente::RedeSocialEndereco1);
    fileira({{"Email", edtCadastroEmail, 4},
             {"Rede social", cbCadastroRedeSocial1, 3},
             {"endereço", edtCadastroRedeSocialEndereco1, 5}});

    cbCadastroRedeSocial2 =
        lista("cbCadastroRedeSocial2", {"", "X (Twitter)", "Instagram", "Facebook", "TikTok"}, true,
              this);
    ligar(cbCadastroRedeSocial2, &TPaciente::RedeSocial2);
    edtCadastroRedeSocialEndereco2 =
        caixa("edtCadastroRedeSocialEndereco2", &TPaciente::RedeSocialEndereco2);
    fileira({{"Rede social", cbCadastroRedeSocial2, 3},
             {"endereço", edtCadastroRedeSocialEndereco2, 5}});

    layout->addWidget(NovoRotulo(this, nullptr, "Mais Informações"));
    mmCadastroMaisInformacoes = Novo<QPlainTextEdit>(this, "mmCadastroMaisInformacoes");
    connect(mmCadastroMaisInformacoes, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_exibindo)
            paciente.MaisInformacoes = mmCadastroMaisInformacoes->toPlainText();
    });
    layout->addWidget(mmCadastroMaisInformacoes, 1);

    UsarMascaraTelefone(edtCadastroTelefoneCelular);
    UsarMascaraData(edtCadastroDataDeNascimento);
    UsarMascaraCPF(edtCadastroCPF);
    // The CEP mask is given the same lookup the button runs.
    UsarMascaraCEP(edtCadastroCEP,
                   [this] { m_procurarCEP(edtCadastroCEP->text(), edtCadastroEndereco); });
    // The filter watches these two boxes for the rename question and the date check.
    edtCadastroNome->installEventFilter(this);
    edtCadastroDataDeNascimento->installEventFilter(this);

    connect(btnProcurarCEP, &QPushButton::clicked, this,
            [this] { m_procurarCEP(edtCadastroCEP->text(), edtCadastroEndereco); });
}

bool TCadastroPaciente::eventFilter(QObject* watched, QEvent* event) {
    // Entering the name box records the name it had, which the rename question is asked against.
    if (watched == edtCadastroNome && movimentoDoUsuario(event, QEvent::FocusIn))
        MudancaDeNome = edtCadastroNome->text();
    else if (watched == edtCadastroNome && movimentoDoUsuario(event, QEvent::FocusOut))
        edtCadastroNomeExit();
    else if (watched == edtCadastroDataDeNascimento && movimentoDoUsuario(event, QEvent::FocusOut))
        edtCadastroDataDeNascimentoExit();
    // The base filter's result is returned, so every focus event still reaches the box.
    return QWidget::eventFilter(watched, event);
}

void TCadastroPaciente::edtCadastroNomeExit() {
    const QString nome = edtCadastroNome->text();
    // Only a saved patient (id above 0) is asked; a new one is named freely. Example: stored
    // "Ana", typed "Ana Maria", answer No: the box goes back to "Ana", and its change handler puts
    // that name back into the record.
    if (paciente.Id > 0 && nome != MudancaDeNome &&
        !Dialogs::Question("Este cadastro pertence a " + MudancaDeNome.toUpper() +
                           ". Deseja mudar o nome para " + nome + "?"))
        edtCadastroNome->setText(MudancaDeNome);
}

void TCadastroPaciente::edtCadastroDataDeNascimentoExit() {
    // An empty box leaves the record's date unchanged; SalvarOuAtualizarPaciente reads the box
    // again and saves an empty date.
    if (edtCadastroDataDeNascimento->text().isEmpty())
        return;
    try {
        // Only a date that parses reaches the record; on a bad one the message shows and the focus
        // returns to the box.
        paciente.DataDeNascimento = TextoParaData(edtCadastroDataDeNascimento->text());
    } catch (const TEntradaInvalida& e) {
        Dialogs::Message(e.mensagem());
        edtCadastroDataDeNascimento->setFocus();
    }
}

void TCadastroPaciente::Novo_Paciente() {
    // The guard is restored when the method returns, so clearing the boxes does not write empty
    // text into the new record on its own.
    const QScopedValueRollback exibindo(m_exibindo, true);
    // Only boxes that are direct children of the form are cleared here.
    for (QLineEdit* edit : findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        edit->clear();
    for (QComboBox* combo :
         {cbCadastroSexo, cbCadastroEstadoCivil, cbCadastroRedeSocial1, cbCadastroRedeSocial2})
        combo->setCurrentIndex(-1);
    // The CEP box sits inside its row widget, which the search above does not reach.
    edtCadastroCEP->clear();
    mmCadastroMaisInformacoes->clear();
    // Resetting the record gives it no id, so the next save inserts; the loaded row is dropped
    // with it.
    paciente = TPaciente();
    m_carregado = {};
    // What the boxes show now becomes the baseline that later tells typed text apart.
    m_texto.Guardar(this);
    edtCadastroNome->setFocus();
    edtCadastroNome->setCursorPosition(0);
}

bool TCadastroPaciente::Editar_Paciente(qint64 id) {
    if (!Get_Paciente(id))
        return false;
    ExibirPaciente();
    return true;
}

void TCadastroPaciente::PreencherContato(const QString& nome, const QString& telefone) {
    // The change handlers run here, as the guard is off; the record is also set directly.
    edtCadastroNome->setText(nome);
    edtCadastroTelefoneCelular->setText(telefone);
    paciente.Nome = nome;
    paciente.TelefoneCelular = telefone;
    // The prefilled contact counts as shown, not as typed here.
    m_texto.Guardar(this);
}

void TCadastroPaciente::ExibirPaciente() {
    const QScopedValueRollback exibindo(m_exibindo, true);
    const TPaciente& p = paciente;
    edtCadastroId->setText(QString::number(p.Id));
    edtCadastroNome->setText(p.Nome);
    edtCadastroTelefoneCelular->setText(p.TelefoneCelular);
    edtCadastroDataDeNascimento->setText(
        p.DataDeNascimento.isValid() ? p.DataDeNascimento.toString("dd/MM/yyyy") : QString());
    edtCadastroCPF->setText(p.CPF);
    edtCadastroRG->setText(p.RG);
    edtCadastroCNS->setText(p.CNS);
    edtCadastroNumeroDoProntuario->setText(p.NumeroDoProntuario);
    edtCadastroNomeSocial->setText(p.NomeSocial);
    // A value that is not one of the items gives index -1, so the list shows none.
    cbCadastroSexo->setCurrentIndex(cbCadastroSexo->findText(p.Sexo));
    cbCadastroEstadoCivil->setCurrentIndex(cbCadastroEstadoCivil->findText(p.EstadoCivil));
    edtCadastroProfissao->setText(p.Profissao);
    edtCadastroDoencasPrevias->setText(p.DoencasPrevias);
    edtCadastroNomeDaMae->setText(p.NomeDaMae);
    edtCadastroNomeDoPai->setText(p.NomeDoPai);
    edtCadastroCEP->setText(p.CEP);
    edtCadastroEndereco->setText(p.Endereco);
    edtCadastroEmail->setText(p.Email);
    // The social-network lists are editable, so a stored value outside the items still shows as
    // text.
    cbCadastroRedeSocial1->setCurrentText(p.RedeSocial1);
    edtCadastroRedeSocialEndereco1->setText(p.RedeSocialEndereco1);
    cbCadastroRedeSocial2->setCurrentText(p.RedeSocial2);
    edtCadastroRedeSocialEndereco2->setText(p.RedeSocialEndereco2);
    mmCadastroMaisInformacoes->setPlainText(p.MaisInformacoes);
    // The shown patient becomes the baseline for telling typed text apart.
    m_texto.Guardar(this);
}

bool TCadastroPaciente::Get_Paciente(qint64 id) {
    const RestResponse r = Ler("pacientes?id=eq." + QString::number(id) + "&select=*");
    // A refused read leaves the form and the loaded row as they were.
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return false;
    // Deleted at another desk: an empty register here would store its save as a new patient.
    if (JsonParseArray(r.body).isEmpty()) {
        Dialogs::Message("Paciente não encontrado.");
        return false;
    }
    Carregar_Paciente_Record(r.body);
    return true;
}

void TCadastroPaciente::Carregar_Paciente_Record(const QByteArray& json) {
    // Each row resets and reloads the record, so with several rows the last one wins.
    for (const QJsonValue linha : JsonParseArray(json)) {
        // One patient per read: a member the back end holds as null shows empty, never the
        // value of the patient shown before.
        paciente = TPaciente();
        CarregarPaciente(paciente, linha.toObject());
        // The id and version kept here are what a later save or delete names.
        m_carregado = LinhaCarregada(linha.toObject(), TabelaDePacientes());
        // A rename is asked against the stored name, also when the focus entered the box
        // before this row was read or saved.
        MudancaDeNome = paciente.Nome;
    }
}

bool TCadastroPaciente::SalvarOuAtualizarPaciente() {
    // A name of blanks or invisible characters only is no name, nor a phone of blanks a phone.
    if (NomeSemLetra(edtCadastroNome->text())) {
        Dialogs::Message("Favor inserir o nome do paciente.");
        edtCadastroNome->setFocus();
        return false;
    }
    if (edtCadastroTelefoneCelular->text().trimmed().isEmpty()) {
        Dialogs::Message("Favor inserir o telefone de contato do paciente.");
        edtCadastroTelefoneCelular->setFocus();
        return false;
    }
    // The date sent is the one the box shows: one that is no date stops the save, instead of
    // sending the last valid date kept in the record.
    QDate nascimento;
    // An empty box sends no date; a date that does not parse stops the save before any request.
    if (!edtCadastroDataDeNascimento->text().isEmpty()) {
        try {
            nascimento = TextoParaData(edtCadastroDataDeNascimento->text());
        } catch (const TEntradaInvalida& e) {
            Dialogs::Message(e.mensagem());
            edtCadastroDataDeNascimento->setFocus();
            return false;
        }
    }
    paciente.DataDeNascimento = nascimento;
    const QByteArray corpo =
        CorpoDoPaciente(paciente, nascimento, mmCadastroMaisInformacoes->toPlainText());
    // A record with no id (0 or below) is inserted; any other is written against the version read
    // in `m_carregado`.
    const TGravacao g =
        paciente.Id <= 0 ? InserirPaciente(corpo) : GravarPaciente(m_carregado, corpo);
    if (g.gravado()) {
        // The reply's rows replace the record and its version, so a second save names the new
        // version.
        Carregar_Paciente_Record(QJsonDocument(g.linhas).toJson());
        // What the boxes show is stored now: only what is typed from here on is this desk's.
        m_texto.Guardar(this);
        return true;
    }
    AvisarGravacao(g, FalhaAoSalvarPaciente);
    if (g.resultado == TResultadoDaGravacao::AlteradoEmOutraEstacao) {
        // The stored patient shows, and what was typed here goes back over it for another save.
        const QHash<QString, QString> digitado = m_texto.Digitado(this);
        Carregar_Paciente_Record(QJsonDocument(g.linhas).toJson());
        ExibirPaciente();
        // The typed text goes back over the stored values, while the record now holds the other
        // station's version for the next save.
        TTextoDigitado::Devolver(this, digitado);
    }
    return false;
}

bool TCadastroPaciente::Apagar_Paciente(qint64 id) {
    // A patient who still has appointments or records: the back end refuses with a conflict.
    TLinhaCarregada carregado = m_carregado;
    if (carregado.id != id)
        carregado = {id, {}, {}};
    const TGravacao g = ApagarPaciente(carregado);
    // The result is shown whatever it is; only a completed delete gives true.
    AvisarGravacao(g, FalhaAoApagar);
    return g.gravado();
}
