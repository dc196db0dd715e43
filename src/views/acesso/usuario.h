#pragma once

#include "core/gravacao.h"
#include "core/rest.h"

#include <QString>

class QObject;
class TMemoryTable;

// Every request to `users` (a person's name and whether they may sign in) and `user_roles`
// (what each may do), for the user administration window. A user's id is a uuid. A user row
// names the version the list read; a role is only granted and withdrawn, never changed, and
// keeps no version.

inline const QString SituacaoAguardando = "aguardando confirmação";
inline const QString SituacaoParecido = "e-mail parecido com outro";

const TTabelaGravada& TabelaDeUsuarios();
const TTabelaGravada& TabelaDePerfis();

// The users' list (jUsuarios; the id a uuid as text), with "situacao", which the list fills for
// an account still waiting for its e-mail's confirmation (SituacaoAguardando) or whose address
// reads as an older account's (SituacaoParecido).
TMemoryTable* NovaTabelaDeUsuarios(QObject* parent);
// The roles of the selected user (jRoles), with the text of the "apagar" cell.
TMemoryTable* NovaTabelaDePerfis(QObject* parent);

// Every user, by name; the roles of one.
RestResponse LerUsuarios();
RestResponse LerPerfis(const QString& userId);

// The user's name and "Ativo" ("ativo" as the quoted text "true" or "false"), as loaded.
TGravacao GravarUsuario(const TLinhaCarregada& carregado, const QString& username, bool ativo);
TGravacao InserirPerfil(const QString& userId, const QString& role);
// One already withdrawn elsewhere is said.
TGravacao ApagarPerfil(qint64 id);
// An account that never confirmed its e-mail, removed with its users row
// (rpc/remover_conta_nao_confirmada); a confirmed one is refused (403).
RestResponse RemoverContaNaoConfirmada(const QString& userId);
