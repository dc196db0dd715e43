// The user administration window's actions: users and roles through their record file, the
// sign-up and password recovery.
#include "views/acesso/frmusers.h"

#include "accountinput.h"

#include "core/getresterror.h"
#include "core/rest.h"
#include "core/signinstate.h"
#include "core/verificarsenha.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "views/acesso/resourcelessloginform.h"
#include "views/acesso/usuario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include <utility>

namespace {

// An e-mail as the back end keeps it: compatibility forms folded (a full-width letter is the
// letter), trimmed, lower case; what it reads as, by the auth service's own rule.
QString EmailComparavel(const QString& email) {
    return QString::fromStdString(
        accountinput::email(email.toStdString())
            .value_or(
                email.normalized(QString::NormalizationForm_KC).trimmed().toLower().toStdString()));
}
QString Esqueleto(const QString& email) {
    return QString::fromStdString(accountinput::skeleton(EmailComparavel(email).toStdString()));
}

// The ids of the accounts whose address reads as that of an account made before them: listed
// beside the real one, such a row would pass for it.
QSet<QString> ParecidosComOutro(const QByteArray& resposta) {
    struct Conta {
        QString id, criada, esqueleto;
    };
    QList<Conta> contas;
    for (const QJsonValue& usuario : JsonParseArray(resposta))
        contas.append({JsonText(usuario, "id"), JsonText(usuario, "created_at"),
                       Esqueleto(JsonText(usuario, "email"))});
    QSet<QString> parecidos;
    for (const Conta& conta : contas)
        for (const Conta& outra : contas)
            if (outra.id != conta.id && outra.esqueleto == conta.esqueleto &&
                std::pair(outra.criada, outra.id) < std::pair(conta.criada, conta.id))
                parecidos.insert(conta.id);
    return parecidos;
}

// The sign-up and recovery carry no token: a 400 or 401 from them says nothing about the
// sign-in, so it is reported as the unexpected failure it is instead of asking to sign in again.
void JulgarRespostaDeAutenticacao(const QString& tipo, const RestResponse& r,
                                  const QString& mensagem) {
    // An e-mail already registered is the user's slip, said in words, not a reply in English;
    // so is an e-mail or name the auth service does not take.
    const QString codigo = JsonText(JsonParseObject(r.body), "error_code");
    if (r.status == 422 && codigo == "user_already_exists")
        Dialogs::Warning("Já existe uma conta com este e-mail.");
    else if (r.status == 400 && codigo == "validation_failed")
        Dialogs::Warning("O servidor recusou o e-mail ou o nome do novo usuário.");
    else if (r.status == 429)
        Dialogs::Warning(MuitasTentativasMessage);
    else if (r.status == 400 || r.status == 401)
        MostrarErroInesperado(r.status, QString::fromUtf8(r.body));
    else
        GetRestError(tipo, r.status, QString::fromUtf8(r.body), mensagem);
}

} // namespace

QString TfrmUsers::IdSelecionado() const {
    return jUsuarios->isEmpty() ? QString() : jUsuarios->field("id").asString();
}

QString TfrmUsers::SituacaoSelecionada() const {
    return jUsuarios->isEmpty() ? QString() : jUsuarios->field("situacao").asString();
}

bool TfrmUsers::RolesDoSelecionado() const {
    return !m_rolesDe.isEmpty() && m_rolesDe == IdSelecionado();
}

bool TfrmUsers::CamposDoSelecionado() const {
    return !m_camposDe.isEmpty() && m_camposDe == IdSelecionado();
}

void TfrmUsers::RecusarRetiradaDoProprioAcesso() {
    Dialogs::Message("Você não pode retirar o seu próprio acesso de administrador.");
}

void TfrmUsers::GetUsuarios(const QString& idSelecionado) {
    const RestResponse r = LerUsuarios();
    if (r.status == 200)
        CarregarUsuariosNoDataSet(r.body, idSelecionado);
    GetRestError("get", r.status, QString::fromUtf8(r.body), " Usuário");
}

void TfrmUsers::CarregarUsuariosNoDataSet(const QByteArray& resposta,
                                          const QString& idSelecionado) {
    m_carregando = true;
    jUsuarios->emptyTable();
    // An account whose e-mail is not confirmed takes no role yet: the row says it waits. One
    // whose address reads as an older account's is said too, and is offered no role.
    const QSet<QString> parecidos = ParecidosComOutro(resposta);
    jUsuarios->appendJson(resposta, [this, &parecidos](const QJsonObject& usuario) {
        if (parecidos.contains(usuario.value("id").toString()))
            jUsuarios->field("situacao").setValue(SituacaoParecido);
        else if (usuario.contains("email_confirmado_em") &&
                 usuario.value("email_confirmado_em").isNull())
            jUsuarios->field("situacao").setValue(SituacaoAguardando);
    });
    jUsuarios->first();
    if (!idSelecionado.isEmpty())
        jUsuarios->locate("id", idSelecionado);
    m_carregando = false;
    jUsuariosAfterScroll();
}

void TfrmUsers::jUsuariosAfterScroll() {
    // Everything of the previous row goes first, so that a read that fails below (refused,
    // dropped) leaves nothing of that user to be saved or deleted under this one's name.
    m_camposDe.clear();
    edtUsuarioSelecionado->clear();
    cbAtivo->setChecked(false);
    if (jUsuarios->isEmpty()) {
        m_rolesDe.clear();
        jRoles->emptyTable();
        ApagarRoleDoComboBoxPerfil();
        return;
    }
    const QString id = jUsuarios->field("id").asString();
    edtUsuarioSelecionado->setText(jUsuarios->field("username").asString());
    cbAtivo->setChecked(jUsuarios->field("ativo").asBoolean());
    btnRemoverConta->setEnabled(SituacaoSelecionada() == SituacaoAguardando);
    m_camposDe = id;
    GetRoles(id);
}

void TfrmUsers::GetRoles(const QString& id) {
    m_rolesDe.clear();
    jRoles->emptyTable();
    ApagarRoleDoComboBoxPerfil();
    const RestResponse r = LerPerfis(id);
    if (r.status == 200) {
        m_rolesDe = id;
        CarregarRolesNoDataSet(r.body);
    }
    GetRestError("get", r.status, QString::fromUtf8(r.body), " Usuário - Perfil");
}

void TfrmUsers::CarregarRolesNoDataSet(const QByteArray& resposta) {
    jRoles->emptyTable();
    jRoles->appendJson(resposta,
                       [this](const QJsonObject&) { jRoles->field("apagar").setValue("Apagar"); });
    jRoles->first();
    ApagarRoleDoComboBoxPerfil();
}

void TfrmUsers::ApagarRoleDoComboBoxPerfil() {
    cbPerfil->clear();
    // Without the user's roles the missing ones are unknown, and an address that reads as
    // another account's is granted nothing: nothing is offered.
    if (RolesDoSelecionado() && SituacaoSelecionada() != SituacaoParecido)
        cbPerfil->addItems(perfilLista);
    for (int row = 0; row < jRoles->recordCount(); ++row) {
        const int index = cbPerfil->findText(jRoles->value(row, "role").toString());
        if (index >= 0)
            cbPerfil->removeItem(index);
    }
    cbPerfil->setCurrentIndex(-1);
}

void TfrmUsers::btnInserirPerfilClick() {
    InserirRole();
}

void TfrmUsers::InserirRole() {
    const QString id = IdSelecionado();
    if (id.isEmpty()) {
        Dialogs::Message("Favor selecionar um usuário.");
        return;
    }
    if (cbPerfil->currentIndex() < 0) {
        Dialogs::Message("Favor escolher um tipo de acesso.");
        cbPerfil->setFocus();
        return;
    }
    const TGravacao g = InserirPerfil(id, cbPerfil->currentText());
    if (g.gravado()) {
        GetRoles(id);
        cbPerfil->setCurrentIndex(-1);
        return;
    }
    // The role is already held (granted meanwhile elsewhere): the list shows it, no words.
    if (g.status == 409) {
        GetRoles(id);
        return;
    }
    AvisarGravacao(g, "Não foi possível incluir o tipo de acesso.");
}

void TfrmUsers::dbgDetalheCellClick() {
    if (jRoles->isEmpty() || !RolesDoSelecionado() ||
        jRoles->field("user_id").asString() != IdSelecionado())
        return;
    const QString role = jRoles->field("role").asString();
    if (role == "Admin" && IdSelecionado() == signinstate::USER_ID)
        return RecusarRetiradaDoProprioAcesso();
    if (Dialogs::Question("Você tem certeza que deseja apagar tipo de acesso " + role +
                          " do usuário " + jUsuarios->field("username").asString()))
        ApagarRole(jRoles->field("id").asInteger());
}

void TfrmUsers::ApagarRole(qint64 id) {
    // Not withdrawn here (refused, or withdrawn elsewhere already): said, and the roles read
    // again.
    if (LinhaApagada(jRoles, id, ApagarPerfil(id), FalhaAoApagar,
                     [this] { GetRoles(IdSelecionado()); }))
        ApagarRoleDoComboBoxPerfil();
}

void TfrmUsers::btnSalvarUsuarioClick() {
    const QString id = IdSelecionado();
    if (id.isEmpty() || !CamposDoSelecionado()) {
        Dialogs::Message("Favor selecionar um usuário na lista à esquerda.");
        return;
    }
    if (edtUsuarioSelecionado->text().isEmpty()) {
        Dialogs::Message("Favor informar o nome do usuário.");
        return;
    }
    if (id == signinstate::USER_ID && !cbAtivo->isChecked())
        return RecusarRetiradaDoProprioAcesso();
    const TLinhaCarregada carregado = LinhaCarregada(*jUsuarios, TabelaDeUsuarios());
    const QString nome = edtUsuarioSelecionado->text();
    const TGravacao g = GravarUsuario(carregado, nome, cbAtivo->isChecked());
    AvisarGravacao(g, "Não foi possível salvar o usuário.");
    switch (g.resultado) {
    case TResultadoDaGravacao::Gravado:
        GetUsuarios(id);
        return;
    case TResultadoDaGravacao::AlteradoEmOutraEstacao:
        // The stored row shows ("Ativo" as stored); a name typed here stays, for another
        // "Salvar" over the version read now.
        GetUsuarios(id);
        if (nome != carregado.valores.value("username").toString() && IdSelecionado() == id)
            edtUsuarioSelecionado->setText(nome);
        return;
    case TResultadoDaGravacao::ApagadoEmOutraEstacao:
        GetUsuarios();
        return;
    case TResultadoDaGravacao::Recusado:
        return;
    }
}

void TfrmUsers::btnRemoverContaClick() {
    if (IdSelecionado().isEmpty() || !CamposDoSelecionado() ||
        SituacaoSelecionada() != SituacaoAguardando)
        return;
    if (Dialogs::Question("A conta de " + jUsuarios->field("email").asString() +
                          " nunca confirmou o e-mail. Removê-la?") &&
        RemoverConta(IdSelecionado()))
        GetUsuarios();
}

bool TfrmUsers::RemoverConta(const QString& id) {
    const RestResponse r = RemoverContaNaoConfirmada(id);
    if (r.status / 100 == 2)
        return true;
    GetRestError("apagar", r.status, QString::fromUtf8(r.body), " Usuário");
    GetUsuarios(id);
    return false;
}

void TfrmUsers::btnEnviarEmailClick() {
    EnviarEmailParaUsuarioEsqueceuASenha();
}

void TfrmUsers::EnviarEmailParaUsuarioEsqueceuASenha() {
    const QString email = jUsuarios->isEmpty() ? QString() : jUsuarios->field("email").asString();
    const RestResponse r = AuthPost("recover", JsonObjectWriter().text("email", email).toJson());
    if (r.status == 200)
        Dialogs::Message("Email enviado com sucesso.");
    JulgarRespostaDeAutenticacao("salvar", r, " Novo usuário");
}

void TfrmUsers::edtNovoUsuarioPassword1KeyUp() {
    lblStatusSenha->setText(VerificarSenha(edtNovoUsuarioPassword1->text()));
}

void TfrmUsers::edtNovoUsuarioPassword2KeyUp() {
    // Once the two match, the label tells what the first one still lacks, if anything; a
    // stale "does not match" would otherwise stay up.
    if (edtNovoUsuarioPassword1->text() != edtNovoUsuarioPassword2->text())
        lblStatusSenha->setText("Senha não confere.");
    else
        edtNovoUsuarioPassword1KeyUp();
}

void TfrmUsers::SpeedButton1Click() {
    edtNovoUsuarioPassword1->setEchoMode(QLineEdit::Normal);
    edtNovoUsuarioPassword2->setEchoMode(QLineEdit::Normal);
}

void TfrmUsers::btnNovoUsuarioClick() {
    const auto recusar = [](const QString& mensagem, QLineEdit* foco) {
        Dialogs::Message(mensagem);
        if (foco)
            foco->setFocus();
    };
    const QString senha = edtNovoUsuarioPassword1->text();
    if (edtNovoUsuarioNome->text().isEmpty())
        return recusar("Favor inserir o nome do novo usuário.", edtNovoUsuarioNome);
    if (edtNovoUsuarioemail->text().isEmpty())
        return recusar("Favor inserir o email do novo usuário.", edtNovoUsuarioemail);
    if (senha.isEmpty() || edtNovoUsuarioPassword2->text().isEmpty())
        return recusar("Favor inserir uma senha válida.", edtNovoUsuarioPassword1);
    if (senha.size() < 7)
        return recusar("Favor inserir uma senha com mais de 6 caracters.", nullptr);
    // The rules the label shows while typing hold here too: a click must not send a password
    // the label is still refusing.
    if (const QString problema = VerificarSenha(senha); !problema.isEmpty())
        return recusar(problema, nullptr);
    if (senha != edtNovoUsuarioPassword2->text())
        return recusar("Senha não confere.", nullptr);

    const QString email = edtNovoUsuarioemail->text();
    if (!NovoUsuarioAceito(email))
        return;
    const RestResponse r =
        AuthPost("signup",
                 JsonObjectWriter()
                     .text("email", email)
                     .text("password", senha)
                     .object("data", JsonObjectWriter()
                                         .text("username", edtNovoUsuarioNome->text())
                                         .text("email", email))
                     .toJson(),
                 {{"Prefer", "return=representation"}});
    if (r.status == 200) {
        VerTabUsuarios();
        GetUsuarios();
    }
    JulgarRespostaDeAutenticacao("salvar", r, " Usuário - Novo");
}

bool TfrmUsers::NovoUsuarioAceito(const QString& email) {
    if (const auto posicao = accountinput::uncommonCharacter(email.toStdString())) {
        Dialogs::Message(
            QString("E-mail inválido: contém um caractere que não é letra comum (posição %1).")
                .arg(*posicao));
        edtNovoUsuarioemail->setFocus();
        return false;
    }
    if (edtNovoUsuarioNome->text().toUcs4().size() > qsizetype(accountinput::kMaxNameCharacters)) {
        Dialogs::Message("O nome deve ter no máximo 100 caracteres.");
        edtNovoUsuarioNome->setFocus();
        return false;
    }
    // The back end answers a sign-up of an address that has an account, or of one that reads as
    // it, as it answers a new one (so that it tells nobody which addresses have accounts), and
    // makes nothing: the list says it here. An account still waiting for its confirmation holds
    // the address against nobody.
    const QString esqueleto = Esqueleto(email);
    QList<int> aguardando;
    for (int row = 0; row < jUsuarios->recordCount(); ++row) {
        const QString outro = jUsuarios->value(row, "email").toString();
        if (Esqueleto(outro) != esqueleto)
            continue;
        if (jUsuarios->value(row, "situacao").toString() == SituacaoAguardando) {
            aguardando << row;
            continue;
        }
        Dialogs::Warning(EmailComparavel(outro) == EmailComparavel(email)
                             ? "Já existe uma conta com este e-mail."
                             : "Já existe uma conta com um e-mail parecido: " + outro + ".");
        edtNovoUsuarioemail->setFocus();
        return false;
    }
    for (const int row : aguardando) {
        const QString outro = jUsuarios->value(row, "email").toString();
        if (!Dialogs::Question("Uma conta de " + outro +
                               " aguarda confirmação. Removê-la e criar esta?") ||
            !RemoverConta(jUsuarios->value(row, "id").toString()))
            return false;
    }
    return true;
}
