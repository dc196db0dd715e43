// The user administration window's actions: users and roles through their record file, the
// sign-up and password recovery.
#include "views/acesso/frmusers.h"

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
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

namespace {

// An e-mail as the back end keeps it: compatibility forms folded (a full-width letter is the
// letter), trimmed, lower case.
QString EmailComparavel(const QString& email) {
    return email.normalized(QString::NormalizationForm_KC).trimmed().toLower();
}

// The sign-up and recovery carry no token: a 400 or 401 from them says nothing about the
// sign-in, so it is reported as the unexpected failure it is instead of asking to sign in again.
void JulgarRespostaDeAutenticacao(const QString& tipo, const RestResponse& r,
                                  const QString& mensagem) {
    // An e-mail already registered is the user's slip, said in words, not a reply in English.
    if (r.status == 422 && JsonText(JsonParseObject(r.body), "error_code") == "user_already_exists")
        Dialogs::Warning("Já existe uma conta com este e-mail.");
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
    // An account whose e-mail is not confirmed takes no role yet: the row says it waits.
    jUsuarios->appendJson(resposta, [this](const QJsonObject& usuario) {
        if (usuario.contains("email_confirmado_em") &&
            usuario.value("email_confirmado_em").isNull())
            jUsuarios->field("situacao").setValue("aguardando confirmação");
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
    // Without the user's roles the missing ones are unknown: nothing is offered.
    if (RolesDoSelecionado())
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

    // The back end answers a sign-up of an address that has an account as it answers a new one
    // (so that it tells nobody which addresses have accounts): the list says it here.
    const QString email = edtNovoUsuarioemail->text();
    for (int row = 0; row < jUsuarios->recordCount(); ++row) {
        if (EmailComparavel(jUsuarios->value(row, "email").toString()) == EmailComparavel(email)) {
            Dialogs::Warning("Já existe uma conta com este e-mail.");
            edtNovoUsuarioemail->setFocus();
            return;
        }
    }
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
