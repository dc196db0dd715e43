/*
 * Builds the table descriptions, lists and requests behind the user administration window. Two
 * static descriptions, registered once during start-up, are what the shared write routines
 * GravarLinha, InserirLinha and ApagarLinha are given; the two memory tables declare the columns
 * of the lists. A user save passes the row as it was loaded along with its new members. Role rows
 * only go through insert and delete. Removing an unconfirmed account goes to a back-end procedure
 * rather than through these routines.
 */
#include "views/acesso/usuario.h"

#include "core/leitura.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

// A function-local static is built on the first call and returned on every later one, so the
// registration below and every caller get the same description.
const TTabelaGravada& TabelaDeUsuarios() {
    static const TTabelaGravada tabela{
        .tabela = "users",
        .este = "Este usuário",
        .colunas = {{.membro = "username", .rotulo = "Nome"},
                    {.membro = "ativo", .rotulo = "Ativo", .tipo = TTipoDeColuna::Marca}}};
    return tabela;
}

namespace {

// Initialising this namespace-scope constant runs RegistrarTabela during static initialisation,
// before main starts; the bool exists only to force that call.
const bool tabelaDeUsuariosRegistrada = RegistrarTabela(&TabelaDeUsuarios);

} // namespace

const TTabelaGravada& TabelaDePerfis() {
    static const TTabelaGravada tabela{.tabela = "user_roles",
                                       .este = "Este tipo de acesso",
                                       .versao = TVersao::Nenhuma,
                                       .colunas = {{.membro = "role", .rotulo = "Tipo de acesso"}}};
    return tabela;
}

namespace {

const bool tabelaDePerfisRegistrada = RegistrarTabela(&TabelaDePerfis);

} // namespace

TMemoryTable* NovaTabelaDeUsuarios(QObject* parent) {
    // The user id column is Text because ids are uuids, while the roles' own id below is Integer
    // and their "user_id" is Text to match.
    auto* usuarios = new TMemoryTable({{"id", TFieldType::Text},
                                       {"username", TFieldType::Text},
                                       {"email", TFieldType::Text},
                                       {"ativo", TFieldType::Boolean},
                                       {"versao", TFieldType::Integer},
                                       {"situacao", TFieldType::Text}},
                                      parent);
    usuarios->setObjectName("jUsuarios");
    return usuarios;
}

TMemoryTable* NovaTabelaDePerfis(QObject* parent) {
    auto* perfis = new TMemoryTable({{"id", TFieldType::Integer},
                                     {"user_id", TFieldType::Text},
                                     {"role", TFieldType::Text},
                                     {"apagar", TFieldType::Text}},
                                    parent);
    perfis->setObjectName("jRoles");
    return perfis;
}

RestResponse LerUsuarios() {
    return Ler("users?order=username.asc");
}

RestResponse LerPerfis(const QString& userId) {
    // The user id goes into the filter as given, as "user_id=eq.<id>"; the roles come back sorted
    // by role name.
    return Ler("user_roles?select=*&user_id=eq." + userId + "&order=role.asc");
}

TGravacao GravarUsuario(const TLinhaCarregada& carregado, const QString& username, bool ativo) {
    return GravarLinha(TabelaDeUsuarios(), carregado,
                       JsonObjectWriter()
                           .text("username", username)
                           .text("ativo", ativo ? "true" : "false")
                           .toJson());
}

TGravacao InserirPerfil(const QString& userId, const QString& role) {
    return InserirLinha(TabelaDePerfis(),
                        JsonObjectWriter().text("user_id", userId).text("role", role).toJson());
}

TGravacao ApagarPerfil(qint64 id) {
    // Only the id is given; version and loaded members stay empty because role rows keep neither.
    return ApagarLinha(TabelaDePerfis(), {id, {}, {}});
}

RestResponse RemoverContaNaoConfirmada(const QString& userId) {
    return RestPost("rpc/remover_conta_nao_confirmada",
                    JsonObjectWriter().text("id", userId).toJson());
}
