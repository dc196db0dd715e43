#include "core/gravacao.h"

#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/rest.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"

#include <QJsonDocument>
#include <QMetaObject>

#include <optional>

namespace {

QString valorDaVersao(const QVariant& versao) {
    // A timestamp holds "+" and ":", which a query value must not carry bare.
    return versao.typeId() == QMetaType::QString ? EncodeUrl(versao.toString())
                                                 : QString::number(versao.toLongLong());
}

QString idDaLinha(const TLinhaCarregada& carregada) {
    return carregada.idTexto.isEmpty() ? QString::number(carregada.id)
                                       : EncodeUrl(carregada.idTexto);
}

// "tabela?id=eq.7&versao=eq.3&deleted_at=is.null": the row only as the window loaded it.
QString caminhoDaLinha(const TTabelaGravada& tabela, const TLinhaCarregada& carregada) {
    QString caminho = tabela.tabela + "?id=eq." + idDaLinha(carregada);
    if (tabela.versao != TVersao::Nenhuma)
        caminho += "&" + tabela.colunaDaVersao() + "=eq." + valorDaVersao(carregada.versao);
    if (tabela.marcaDeApagado)
        caminho += "&deleted_at=is.null";
    return caminho;
}

TGravacao novaGravacao(const TTabelaGravada& tabela) {
    TGravacao g;
    g.este = tabela.este;
    g.feminino = tabela.feminina();
    g.colunaDaVersao = tabela.colunaDaVersao();
    return g;
}

TGravacao recusada(TGravacao g, const RestResponse& r, bool apagando = false) {
    // A lost sign-in still takes the user through the login again; the save is not repeated.
    g.sessaoPerdida = SessaoPerdida(r.status, r.body);
    if (g.sessaoPerdida)
        GetRestError("patch", r.status, QString::fromUtf8(r.body));
    g.resultado = TResultadoDaGravacao::Recusado;
    g.status = r.status;
    g.motivo = motivoDaResposta(r.status, r.body, apagando);
    return g;
}

TGravacao foraDoAlcance(TGravacao g, const TransportError& erro) {
    g.resultado = TResultadoDaGravacao::Recusado;
    g.status = 0;
    g.motivo = QString::fromUtf8(erro.what());
    return g;
}

// Empty text is no value whatever the member's kind: a window keeps a time or a number it read
// as null as the empty text of its box.
bool vazio(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool mesmoValor(const QVariant& a, const QVariant& b, TFieldType tipo) {
    const bool aVazio = vazio(a);
    const bool bVazio = vazio(b);
    if (aVazio || bVazio)
        return aVazio == bVazio;
    // Money is held in cents already; coercing a whole number would read it as units.
    if (tipo == TFieldType::Money)
        return a.toLongLong() == b.toLongLong();
    return memtable::coerce(a, tipo) == memtable::coerce(b, tipo);
}

// As the window's grid shows it, so that the message reads like the screen it speaks of.
QString valorNaTela(const QVariant& valor, TFieldType tipo) {
    return valor.isNull() ? "(vazio)" : memtable::toScreen(valor, tipo);
}

QStringList diferencas(const TTabelaGravada& tabela, const TLinhaCarregada& carregada,
                       const QJsonObject& agora) {
    QStringList lista;
    for (const TColunaGravada& c : tabela.colunas) {
        if (!carregada.valores.contains(c.membro) || !agora.contains(c.membro))
            continue;
        const TFieldType tipo = TipoDoCampo(c.tipo);
        const QVariant gravado = memtable::fromJson(agora.value(c.membro), tipo);
        if (!mesmoValor(carregada.valores.value(c.membro), gravado, tipo))
            lista.append(c.rotulo + ": " + valorNaTela(gravado, tipo));
    }
    return lista;
}

// A change or delete by id that changed no row: the row is read to tell a change elsewhere
// from a deletion elsewhere.
TGravacao nadaMudou(TGravacao g, const TTabelaGravada& tabela, const TLinhaCarregada& carregada) {
    const RestResponse r = RestGet(tabela.tabela + "?select=*&id=eq." + idDaLinha(carregada));
    if (r.status != 200)
        return recusada(std::move(g), r);
    const QJsonArray linhas = JsonParseArray(r.body);
    const QJsonObject agora = linhas.isEmpty() ? QJsonObject() : linhas.first().toObject();
    if (agora.isEmpty() || (tabela.marcaDeApagado && !agora.value("deleted_at").isNull() &&
                            !agora.value("deleted_at").isUndefined())) {
        g.resultado = TResultadoDaGravacao::ApagadoEmOutraEstacao;
        return g;
    }
    g.resultado = TResultadoDaGravacao::AlteradoEmOutraEstacao;
    g.linhas = {agora};
    g.diferencas = diferencas(tabela, carregada, agora);
    return g;
}

TGravacao porId(const QByteArray& metodo, const TTabelaGravada& tabela,
                const TLinhaCarregada& carregada, const QByteArray& corpo) {
    TGravacao g = novaGravacao(tabela);
    try {
        const QString caminho = caminhoDaLinha(tabela, carregada);
        const RestResponse r =
            metodo == "DELETE" ? RestDelete(caminho, true) : RestPatch(caminho, corpo, true);
        if (r.status != 200)
            return recusada(std::move(g), r, metodo == "DELETE");
        const QJsonArray linhas = JsonParseArray(r.body);
        if (linhas.isEmpty())
            return nadaMudou(std::move(g), tabela, carregada);
        g.resultado = TResultadoDaGravacao::Gravado;
        g.linhas = linhas;
        return g;
    } catch (const TransportError& erro) {
        return foraDoAlcance(std::move(g), erro);
    }
}

TGravacao porFiltro(const QByteArray& metodo, const TTabelaGravada& tabela, const QString& filtro,
                    const QByteArray& corpo) {
    TGravacao g = novaGravacao(tabela);
    try {
        QString caminho = tabela.tabela + "?" + filtro;
        if (tabela.marcaDeApagado)
            caminho += "&deleted_at=is.null";
        const RestResponse r =
            metodo == "DELETE" ? RestDelete(caminho, true) : RestPatch(caminho, corpo, true);
        if (r.status != 200)
            return recusada(std::move(g), r, metodo == "DELETE");
        g.resultado = TResultadoDaGravacao::Gravado;
        g.linhas = JsonParseArray(r.body);
        return g;
    } catch (const TransportError& erro) {
        return foraDoAlcance(std::move(g), erro);
    }
}

} // namespace

QJsonObject TGravacao::linha() const {
    return linhas.isEmpty() ? QJsonObject() : linhas.first().toObject();
}

QString TGravacao::Mensagem(const QString& falha) const {
    const QString o = feminino ? "a" : "o";
    switch (resultado) {
    case TResultadoDaGravacao::Gravado:
        return {};
    case TResultadoDaGravacao::AlteradoEmOutraEstacao:
        return este + " foi alterad" + o + " em outra estação. " +
               (diferencas.isEmpty() ? QString()
                                     : "Gravado agora: " + diferencas.join("; ") + ". ") +
               (digitadoDescartado
                    ? "O lançamento está pago; o que você digitou não foi gravado."
                    : "O que você digitou continua na tela; confira e salve de novo.");
    case TResultadoDaGravacao::ApagadoEmOutraEstacao:
        return este + " foi apagad" + o + " em outra estação; nada foi gravado.";
    case TResultadoDaGravacao::Recusado:
        break;
    }
    return falha + "\n" + motivo;
}

TGravacao GravarLinha(const TTabelaGravada& tabela, const TLinhaCarregada& carregada,
                      const QByteArray& corpo) {
    return porId("PATCH", tabela, carregada, corpo);
}

TGravacao ApagarLinha(const TTabelaGravada& tabela, const TLinhaCarregada& carregada) {
    return porId("DELETE", tabela, carregada, {});
}

TGravacao GravarLinhasDoFiltro(const TTabelaGravada& tabela, const QString& filtro,
                               const QByteArray& corpo) {
    return porFiltro("PATCH", tabela, filtro, corpo);
}

TGravacao ApagarLinhasDoFiltro(const TTabelaGravada& tabela, const QString& filtro) {
    return porFiltro("DELETE", tabela, filtro, {});
}

TGravacao NadaAGravar() {
    TGravacao nada;
    nada.resultado = TResultadoDaGravacao::Gravado;
    return nada;
}

TGravacao InserirLinha(const TTabelaGravada& tabela, const QByteArray& corpo) {
    TGravacao g = novaGravacao(tabela);
    try {
        const RestResponse r = RestPost(tabela.tabela, corpo, true);
        if (r.status != 201 && r.status != 200)
            return recusada(std::move(g), r);
        g.resultado = TResultadoDaGravacao::Gravado;
        g.linhas = JsonParseArray(r.body);
        return g;
    } catch (const TransportError& erro) {
        return foraDoAlcance(std::move(g), erro);
    }
}

void AvisarGravacao(const TGravacao& gravacao, const QString& falha) {
    switch (gravacao.resultado) {
    case TResultadoDaGravacao::Gravado:
        return;
    case TResultadoDaGravacao::AlteradoEmOutraEstacao:
    case TResultadoDaGravacao::ApagadoEmOutraEstacao:
        Dialogs::Message(gravacao.Mensagem(falha));
        return;
    case TResultadoDaGravacao::Recusado:
        // A lost sign-in has had its login dialog; the action stops there, as for every
        // request. Any other refusal, a 400 included, is said with its reason.
        if (gravacao.sessaoPerdida)
            return;
        Dialogs::Warning(gravacao.Mensagem(falha));
        return;
    }
}

TLinhaCarregada LinhaCarregada(const TMemoryTable& lista, const TTabelaGravada& tabela) {
    TLinhaCarregada carregada;
    const int linha = lista.recNo();
    const QVariant id = lista.value(linha, "id");
    if (id.typeId() == QMetaType::QString)
        carregada.idTexto = id.toString();
    else
        carregada.id = id.toLongLong();
    if (tabela.versao != TVersao::Nenhuma)
        carregada.versao = lista.value(linha, tabela.colunaDaVersao());
    for (const TColunaGravada& c : tabela.colunas) {
        if (lista.fieldIndex(c.membro) >= 0)
            carregada.valores.insert(c.membro, lista.value(linha, c.membro));
    }
    return carregada;
}

TLinhaCarregada LinhaCarregada(const QJsonObject& linha, const TTabelaGravada& tabela) {
    TLinhaCarregada carregada;
    if (linha.value("id").isString())
        carregada.idTexto = linha.value("id").toString();
    else
        carregada.id = JsonInt(linha, "id");
    if (tabela.versao != TVersao::Nenhuma)
        carregada.versao = linha.value(tabela.colunaDaVersao()).toVariant();
    for (const TColunaGravada& c : tabela.colunas) {
        if (linha.contains(c.membro))
            carregada.valores.insert(
                c.membro, memtable::fromJson(linha.value(c.membro), TipoDoCampo(c.tipo)));
    }
    return carregada;
}

bool VersaoGravada(QObject* janela, TMemoryTable* lista, const TGravacao& gravacao,
                   const QString& falha, std::function<void()> recarregar, const TLinhaPaga& paga) {
    if (gravacao.gravado()) {
        const QJsonObject linha = gravacao.linha();
        if (lista->fieldIndex(gravacao.colunaDaVersao) >= 0 &&
            linha.contains(gravacao.colunaDaVersao))
            lista->field(gravacao.colunaDaVersao)
                .setValue(linha.value(gravacao.colunaDaVersao).toVariant());
        return true;
    }
    if (gravacao.resultado == TResultadoDaGravacao::Recusado) {
        AvisarGravacao(gravacao, falha);
        if (gravacao.reaberta)
            QMetaObject::invokeMethod(janela, recarregar, Qt::QueuedConnection);
        return false;
    }
    const qint64 id = lista->value(lista->recNo(), "id").toLongLong();
    // Only what the user changed goes back: the rest shows as the other station left it. A row
    // paid meanwhile takes none of its locked members: put back, they would show a value that
    // no "Salvar" stores.
    const bool pagaAgora = !paga.marca.isEmpty() && gravacao.linha().value(paga.marca).toBool();
    QList<int> travados;
    for (const QString& membro : paga.travados)
        travados.append(lista->fieldIndex(membro));
    TGravacao dita = gravacao;
    QHash<int, QVariant> digitado;
    for (int campo = 0; campo < lista->fieldCount(); ++campo) {
        if (lista->isCalculated(campo))
            continue;
        const QVariant valor = lista->pendingValue(campo);
        if (valor == lista->value(lista->recNo(), campo))
            continue;
        if (pagaAgora && (travados.isEmpty() || travados.contains(campo))) {
            dita.digitadoDescartado = true;
            continue;
        }
        digitado.insert(campo, valor);
    }
    AvisarGravacao(dita, falha);
    QMetaObject::invokeMethod(
        janela,
        [=] {
            recarregar();
            if (!lista->locate("id", id))
                return;
            for (auto it = digitado.cbegin(); it != digitado.cend(); ++it)
                lista->setCurrentValue(it.key(), it.value());
        },
        Qt::QueuedConnection);
    return false;
}

bool LinhaApagada(TMemoryTable* lista, qint64 id, const TGravacao& gravacao, const QString& falha,
                  const std::function<void()>& recarregar) {
    if (gravacao.gravado()) {
        if (lista->locate("id", id))
            lista->deleteRow();
        return true;
    }
    AvisarGravacao(gravacao, falha);
    recarregar();
    return false;
}

TGravacao GravarComMarcas(const TTabelaGravada& tabela, TLinhaCarregada carregada,
                          const QList<TMarcaDePaga>& marcas, const TCorpoComMarcas& corpo) {
    QStringList enviadas;
    std::optional<TGravacao> reaberta;
    for (const TMarcaDePaga& marca : marcas) {
        if (!marca.mudou())
            continue;
        if (marca.agora) {
            enviadas.append(marca.membro);
            continue;
        }
        reaberta = GravarLinha(tabela, carregada, marca.desmarcar);
        if (!reaberta->gravado())
            return *reaberta;
        carregada.versao = reaberta->linha().value(tabela.colunaDaVersao()).toVariant();
    }
    const QByteArray resto = corpo(enviadas);
    if (resto.isEmpty()) {
        if (reaberta)
            return *reaberta;
        TGravacao nada = novaGravacao(tabela);
        nada.resultado = TResultadoDaGravacao::Gravado;
        return nada;
    }
    TGravacao g = GravarLinha(tabela, carregada, resto);
    // The row was reopened: what the list holds is no longer what is stored.
    g.reaberta = reaberta.has_value() && !g.gravado();
    return g;
}

QList<TMarcaDePaga> MarcasDaLinha(const TMemoryTable& lista,
                                  const QList<std::pair<QString, QByteArray>>& membros) {
    QList<TMarcaDePaga> marcas;
    for (const auto& [membro, desmarcar] : membros) {
        TMarcaDePaga marca;
        marca.membro = membro;
        marca.carregada = lista.value(lista.recNo(), membro).toBool();
        marca.agora = lista.field(membro).asBoolean();
        marca.desmarcar = desmarcar;
        marcas.append(marca);
    }
    return marcas;
}
