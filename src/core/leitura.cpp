#include "core/leitura.h"

#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/rest.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

namespace {

// The body a page is read aside from: a page of a long list (a thousand statement lines are
// 400 KB), not the short replies that are most reads, which a thread would only delay.
constexpr qsizetype LidaAParte = 64 * 1024;

// The pages a read from position `primeira` takes to reach position `ate` (a list's count: the
// page that shows its end included) at `porPagina` rows a page, more than one: the first, then
// one for each porPagina - 1 rows, as each page after the first starts at the last row of the
// one before.
qint64 PaginasAte(qint64 primeira, qint64 ate, qint64 porPagina) {
    const qint64 primeiraBorda = primeira + porPagina - 1;
    return 1 + std::max<qint64>(0, (ate - primeiraBorda + porPagina - 2) / (porPagina - 1));
}

// The query's top-level parameters, in order; "select", "order", "limit", ... and the filters.
struct Consulta {
    QString caminho;
    QStringList parametros;

    explicit Consulta(const QString& pathAndQuery) {
        const qsizetype interrogacao = pathAndQuery.indexOf('?');
        caminho = pathAndQuery.left(interrogacao);
        if (interrogacao >= 0)
            parametros = pathAndQuery.mid(interrogacao + 1).split('&', Qt::SkipEmptyParts);
    }

    QString* parametro(const QString& nome) {
        for (QString& p : parametros) {
            if (p.startsWith(nome + '='))
                return &p;
        }
        return nullptr;
    }

    // The value of `nome` taken out of the query; none when absent.
    std::optional<QString> tirar(const QString& nome) {
        for (qsizetype i = 0; i < parametros.size(); ++i) {
            if (parametros[i].startsWith(nome + '=')) {
                const QString valor = parametros.takeAt(i).mid(nome.size() + 1);
                return valor;
            }
        }
        return std::nullopt;
    }

    // The caller's order (where it stands), then `chave` unless it is already one of its terms;
    // the terms down to the key.
    QList<TTermoDeOrdem> ordenarPor(const QString& chave) {
        QString* ordem = parametro("order");
        if (!ordem)
            ordem = &parametros.emplaceBack("order=");
        QList<TTermoDeOrdem> termos = TermosDaOrdem(ordem->mid(6));
        for (qsizetype i = 0; i < termos.size(); ++i) {
            if (termos[i].coluna == chave)
                return termos.first(i + 1);
        }
        *ordem += (termos.isEmpty() ? "" : ",") + chave;
        termos.append({chave});
        return termos;
    }

    // A select= that names its columns gets those the order needs to read the last row's values.
    void selecionar(const QList<TTermoDeOrdem>& termos) {
        QString* selecao = parametro("select");
        if (!selecao)
            return;
        const QStringList nomes = MembrosDaSelecao(selecao->mid(7));
        if (nomes.contains("*"))
            return;
        for (const TTermoDeOrdem& termo : termos) {
            if (!nomes.contains(termo.coluna))
                *selecao += ',' + termo.coluna;
        }
    }

    // The members a select= list gives each row ("a,b:c,d(e,f)": a, b and d); "*" for all.
    static QStringList MembrosDaSelecao(const QString& selecao) {
        QStringList nomes;
        int nivel = 0;
        QString item;
        const auto fechar = [&] {
            QString nome = item.section('(', 0, 0).section('!', 0, 0);
            nome = nome.section(':', 0, 0) == nome ? nome : nome.section(':', 0, 0);
            nomes << nome.trimmed();
            item.clear();
        };
        for (const QChar c : selecao) {
            if (c == '(')
                ++nivel;
            else if (c == ')')
                --nivel;
            if (c == ',' && nivel == 0)
                fechar();
            else
                item += c;
        }
        fechar();
        return nomes;
    }

    QString texto() const {
        return parametros.isEmpty() ? caminho : caminho + '?' + parametros.join('&');
    }
};

QByteArray intervalo(qint64 primeira, qint64 ultima) {
    return QByteArray::number(primeira) + '-' + (ultima >= 0 ? QByteArray::number(ultima) : "");
}

// A value of a row as the back end wrote it, for a filter; none for null.
std::optional<QString> valorDaLinha(const QJsonValue& valor) {
    switch (valor.type()) {
    case QJsonValue::String:
        return valor.toString();
    case QJsonValue::Bool:
        return QString(valor.toBool() ? "true" : "false");
    case QJsonValue::Double: {
        // The shortest text that reads back as the same number: "301.11", not "301.11000000000001".
        const double numero = valor.toDouble();
        const qint64 inteiro = valor.toInteger();
        return double(inteiro) == numero
                   ? QString::number(inteiro)
                   : QString::number(numero, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return std::nullopt;
    }
}

// The rows' text of a JSON array's body without its brackets, less its first row.
QByteArrayView semAPrimeira(QByteArrayView dentro) {
    int nivel = 0;
    bool emTexto = false;
    for (qsizetype i = 0; i < dentro.size(); ++i) {
        const char c = dentro[i];
        if (emTexto) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                emTexto = false;
        } else if (c == '"') {
            emTexto = true;
        } else if (c == '{' || c == '[') {
            ++nivel;
        } else if (c == '}' || c == ']') {
            --nivel;
        } else if (c == ',' && nivel == 0) {
            return dentro.sliced(i + 1).trimmed();
        }
    }
    return {};
}

} // namespace

QList<TTermoDeOrdem> TermosDaOrdem(const QString& ordem) {
    QList<TTermoDeOrdem> termos;
    for (const QString& texto : ordem.split(',', Qt::SkipEmptyParts)) {
        const QStringList partes = texto.split('.');
        TTermoDeOrdem termo{partes.first(), partes.contains("desc")};
        termo.nulosPrimeiro =
            partes.contains("nullsfirst") || (termo.descendente && !partes.contains("nullslast"));
        termos.append(termo);
    }
    return termos;
}

std::optional<QString> FiltroDepoisDe(const QList<TTermoDeOrdem>& termos,
                                      const QJsonObject& linha) {
    // The last term is the key; an "id" is a primary key, which no row leaves null (another key,
    // a view's group, may be null and is ordered as any column). Alone, it is the back end's
    // plain filter: "id=gt.58".
    const auto semNulos = [&termos](const TTermoDeOrdem& termo) {
        return &termo == &termos.last() && termo.coluna == QLatin1String("id");
    };
    if (termos.size() == 1 && semNulos(termos.first())) {
        const TTermoDeOrdem& termo = termos.first();
        const std::optional<QString> valor = valorDaLinha(linha.value(termo.coluna));
        if (valor)
            return termo.coluna + (termo.descendente ? "=lt." : "=gt.") + EncodeUrl(*valor);
    }
    // A row comes after `linha` when it equals it on the first terms and follows it on the next:
    // one alternative for each term.
    QStringList alternativas;
    QStringList iguais;
    for (const TTermoDeOrdem& termo : termos) {
        const std::optional<QString> valor = valorDaLinha(linha.value(termo.coluna));
        const QString& c = termo.coluna;
        const QString depois = termo.descendente ? ".lt." : ".gt.";
        // Where the nulls go, after a value or after null.
        std::optional<QString> segue;
        if (valor && (termo.nulosPrimeiro || semNulos(termo)))
            segue = c + depois + EncodeListValue(*valor);
        else if (valor)
            segue = "or(" + c + depois + EncodeListValue(*valor) + ',' + c + ".is.null)";
        else if (termo.nulosPrimeiro)
            segue = c + ".not.is.null";
        if (segue)
            alternativas << (iguais.isEmpty()
                                 ? *segue
                                 : "and(" + (iguais + QStringList{*segue}).join(',') + ')');
        iguais << (valor ? c + ".eq." + EncodeListValue(*valor) : c + ".is.null");
    }
    if (alternativas.isEmpty())
        return std::nullopt;
    if (alternativas.size() > 1)
        return "or=(" + alternativas.join(',') + ')';
    const QString& unica = alternativas.first();
    if (unica.startsWith("and("))
        return "and=" + unica.mid(3);
    if (unica.startsWith("or("))
        return "or=" + unica.mid(2);
    return "and=(" + unica + ')';
}

qint64 LinhasDoIntervalo(const QByteArray& contentRange) {
    const QByteArray linhas = contentRange.left(contentRange.indexOf('/'));
    if (linhas == "*")
        return 0;
    const qsizetype traco = linhas.indexOf('-');
    bool primeiraOk = false;
    bool ultimaOk = false;
    const qint64 primeira = linhas.left(traco).toLongLong(&primeiraOk);
    const qint64 ultima = linhas.mid(traco + 1).toLongLong(&ultimaOk);
    if (traco < 0 || !primeiraOk || !ultimaOk || ultima < primeira)
        return -1;
    return ultima - primeira + 1;
}

qint64 TotalDoIntervalo(const QByteArray& contentRange) {
    const qsizetype barra = contentRange.indexOf('/');
    bool ok = false;
    const qint64 total = contentRange.mid(barra + 1).toLongLong(&ok);
    return barra >= 0 && ok ? total : -1;
}

TLeituraEmCurso::TLeituraEmCurso(const QString& pathAndQuery, const QString& chave,
                                 const TJanelaDeLeitura& janela)
    : m_janela(janela) {
    Consulta consulta(pathAndQuery);
    // A function's rows come in its own order, which the client cannot ask after; its
    // parameters are its arguments, and its window the caller's.
    const bool funcao = consulta.caminho.startsWith("rpc/");
    if (!funcao || consulta.parametro("order"))
        m_chave = chave;
    if (!funcao) {
        const std::optional<QString> limite = consulta.tirar("limit");
        const std::optional<QString> inicio = consulta.tirar("offset");
        if (limite)
            m_janela.linhas = limite->toLongLong();
        if (inicio)
            m_janela.primeira = inicio->toLongLong();
    }
    if (!m_chave.isEmpty()) {
        m_termos = consulta.ordenarPor(m_chave);
        consulta.selecionar(m_termos);
    }
    m_consulta = consulta.texto();
    if (m_janela.linhas && *m_janela.linhas <= 0) {
        m_resultado = RestResponse{200, "[]"};
        return;
    }
    const qint64 primeiras = m_janela.porPagina > 0
                                 ? std::min(m_janela.porPagina, fimDaJanela() - m_janela.primeira)
                                 : m_janela.linhas.value_or(-1);
    m_emVoo.push_back(pedir(Forma::Primeira, m_consulta, m_janela.primeira, primeiras));
    if (m_chave.isEmpty() || m_janela.juntoComAPrimeira <= 0)
        return;
    const qint64 presumidas = m_janela.porPagina > 0 ? m_janela.porPagina : TetoPresumido;
    m_adiante = m_janela.primeira + presumidas - 1;
    for (int i = 0; i < m_janela.juntoComAPrimeira && m_adiante + 1 < fimDaJanela(); ++i)
        pedirAdiante(presumidas);
}

TJanelaDeLeitura JanelaDeUmPeriodo() {
    TJanelaDeLeitura janela;
    janela.juntoComAPrimeira = 2;
    return janela;
}

TJanelaDeLeitura JanelaDeUmPeriodo(qint64 linhas) {
    TJanelaDeLeitura janela = JanelaDeUmPeriodo();
    const qint64 paginas = PaginasAte(0, linhas, TetoPresumido);
    janela.juntoComAPrimeira =
        int(std::clamp<qint64>(paginas - 1, janela.juntoComAPrimeira, LeiturasEmVoo - 1));
    return janela;
}

void TLeituraEmCurso::entregarCadaPagina(std::function<void(const QByteArray&)> entregar) {
    m_entregar = std::move(entregar);
}

void TLeituraEmCurso::entregarCadaPagina(std::function<void(QJsonArray)> entregar) {
    m_entregarLidas = std::move(entregar);
}

qint64 TLeituraEmCurso::paginasPrevistas() const {
    if (!m_planejada)
        return 0;
    if (!m_total || m_porPagina <= 1)
        return 1;
    // Up to the count or the window's end.
    return PaginasAte(m_janela.primeira, std::min(*m_total, fimDaJanela() - 1), m_porPagina);
}

TLeituraEmCurso::TLeituraEmCurso(TLeituraEmCurso&&) noexcept = default;
TLeituraEmCurso& TLeituraEmCurso::operator=(TLeituraEmCurso&&) noexcept = default;
TLeituraEmCurso::~TLeituraEmCurso() = default;

TLeituraEmCurso::Pagina TLeituraEmCurso::pedir(Forma forma, const QString& consulta,
                                               qint64 primeira, qint64 linhas) {
    HttpHeaders cabecalhos;
    if (forma == Forma::Primeira)
        cabecalhos.emplaceBack("Prefer", "count=exact");
    if (primeira > 0 || linhas >= 0) {
        cabecalhos.emplaceBack("Range-Unit", m_janela.unidade);
        cabecalhos.emplaceBack("Range",
                               intervalo(primeira, linhas >= 0 ? primeira + linhas - 1 : -1));
    }
    return {.forma = forma, .pedidas = linhas, .pedido = StartRestGet(consulta, cabecalhos)};
}

qint64 TLeituraEmCurso::linhasQueFaltam() const {
    return m_janela.linhas ? *m_janela.linhas - m_mantidas : -1;
}

qint64 TLeituraEmCurso::fimDaJanela() const {
    return m_janela.linhas ? m_janela.primeira + *m_janela.linhas
                           : std::numeric_limits<qint64>::max();
}

void TLeituraEmCurso::planejar(const QByteArray& contentRange) {
    m_planejada = true;
    const qint64 linhas = LinhasDoIntervalo(contentRange);
    const qint64 total = TotalDoIntervalo(contentRange);
    // A reply that names no range is the whole list; so is one that holds every row counted,
    // or the caller's whole window, and one of a read without a key that names no count (nothing
    // says it was cut).
    if (linhas <= 0 || (total >= 0 && m_janela.primeira + linhas >= total) ||
        (total < 0 && m_chave.isEmpty()) || (m_janela.linhas && linhas >= *m_janela.linhas)) {
        m_inteira = true;
        return;
    }
    if (m_chave.isEmpty()) {
        // No key to ask for the rest by: the part that came is not the list.
        m_resultado = RestResponse{
            206, QJsonDocument(QJsonObject{{"message", QString("O servidor mandou %1 de %2 linhas "
                                                               "da lista.")
                                                           .arg(linhas)
                                                           .arg(total)}})
                     .toJson(QJsonDocument::Compact)};
        m_emVoo.clear();
        return;
    }
    m_porPagina = linhas;
    if (m_emVoo.size() > 1 &&
        linhas != (m_janela.porPagina > 0 ? m_janela.porPagina : TetoPresumido)) {
        // The pages sent with the first took another cap: none of them starts at its last row.
        m_emVoo.erase(std::next(m_emVoo.begin()), m_emVoo.end());
        m_adiante = -1;
    }
    // A page sent ahead repeats a row: under a cap of one it would bring none.
    if (total < 0 || linhas <= 1) {
        m_adiante = -1;
        return;
    }
    m_total = total;
    // Past the pages sent with the first, when they stand.
    if (m_adiante < 0)
        m_adiante = m_janela.primeira + linhas - 1;
}

void TLeituraEmCurso::tomar(Pagina& pagina) {
    pagina.recebida = true;
    try {
        pagina.resposta = pagina.pedido.wait();
    } catch (...) {
        pagina.falha = std::current_exception();
        return;
    }
    const bool aceita = pagina.resposta.status == 200 || pagina.resposta.status == 206;
    if (!aceita || (pagina.forma == Forma::Primeira && m_inteira && !m_entregarLidas))
        return;
    // A long page is read on a thread of its own: the pages that come together are read at
    // once, while this thread loads the rows of the pages before them.
    if (pagina.resposta.body.size() >= LidaAParte) {
        pagina.lendo = std::async(std::launch::async, [corpo = pagina.resposta.body] {
            return QJsonDocument::fromJson(corpo);
        });
        return;
    }
    lerAsLinhas(pagina, QJsonDocument::fromJson(pagina.resposta.body));
}

void TLeituraEmCurso::lerAsLinhas(Pagina& pagina, const QJsonDocument& documento) {
    pagina.lista = documento.isArray();
    pagina.linhas = documento.array();
}

void TLeituraEmCurso::receber(Pagina& pagina) {
    const RestResponse& r = pagina.resposta;
    // A page sent ahead past the end the back end counts at its start.
    const bool alemDoFim = pagina.forma == Forma::Adiante && r.status == 416;
    if (r.status != 200 && r.status != 206 && !alemDoFim) {
        m_resultado = r;
        return;
    }
    if (pagina.forma == Forma::Primeira && m_inteira) {
        if (m_entregarLidas)
            m_entregarLidas(std::move(pagina.linhas));
        else if (m_entregar)
            m_entregar(r.body);
        else
            m_unica = r.body;
        m_acabou = true;
        return;
    }
    if (!alemDoFim && !pagina.lista) {
        m_resultado = r;
        return;
    }
    if (pagina.forma == Forma::Adiante) {
        // Kept only when it starts at the row kept last; the rows around its edge moved
        // otherwise (or it is past an end that moved): the rest is asked after that row.
        const QJsonObject primeira =
            alemDoFim || pagina.linhas.isEmpty() ? QJsonObject() : pagina.linhas.first().toObject();
        const bool continua =
            !primeira.isEmpty() &&
            std::all_of(m_termos.begin(), m_termos.end(), [&](const TTermoDeOrdem& termo) {
                return primeira.value(termo.coluna) == m_ultima.value(termo.coluna);
            });
        if (!continua) {
            // As many rows as it would have brought, so that the next page sent ahead still
            // starts where this one ends when only this one missed.
            m_adiante = -1;
            seguePelaChave(pagina.pedidas - 1);
            return;
        }
    }
    // Counted before manter(), which may hand the rows on.
    const qsizetype vieram = pagina.linhas.size();
    manter(pagina, pagina.forma == Forma::Adiante ? 1 : 0);
    // The first page's length is the cap's, which planejar() has judged.
    if (pagina.forma != Forma::Primeira && vieram < pagina.pedidas)
        m_acabou = true;
    if (m_janela.linhas && m_mantidas >= *m_janela.linhas)
        m_acabou = true;
}

void TLeituraEmCurso::manter(Pagina& pagina, qsizetype desde) {
    if (pagina.linhas.size() <= desde)
        return;
    m_mantidas += pagina.linhas.size() - desde;
    m_ultima = pagina.linhas.last().toObject();
    if (m_entregarLidas) {
        if (desde == 1)
            pagina.linhas.removeFirst();
        m_entregarLidas(std::move(pagina.linhas));
        return;
    }
    const QByteArrayView corpo = QByteArrayView(pagina.resposta.body).trimmed();
    QByteArrayView dentro = corpo.sliced(1, corpo.size() - 2).trimmed();
    if (desde == 1)
        dentro = semAPrimeira(dentro);
    if (dentro.isEmpty())
        return;
    if (m_entregar) {
        m_entregar(desde == 0 ? pagina.resposta.body : '[' + dentro.toByteArray() + ']');
        return;
    }
    if (m_corpo.isEmpty()) {
        // Room for every page, the size of this one each.
        const qint64 paginas = std::max<qint64>(1, paginasPrevistas());
        m_corpo.reserve(qsizetype(paginas * (dentro.size() + 1) + 2));
        m_corpo += '[';
    } else {
        m_corpo += ',';
    }
    m_corpo += dentro;
}

void TLeituraEmCurso::seguePelaChave(qint64 linhas) {
    const std::optional<QString> filtro = FiltroDepoisDe(m_termos, m_ultima);
    if (!filtro) {
        m_acabou = true;
        return;
    }
    const qsizetype interrogacao = m_consulta.indexOf('?');
    const QString consulta =
        interrogacao < 0 ? m_consulta + '?' + *filtro : m_consulta + '&' + *filtro;
    // Before the pages sent ahead that are still on their way: they are judged after it.
    m_emVoo.push_front(pedir(Forma::PorChave, consulta, 0, linhas));
}

void TLeituraEmCurso::pedirAdiante(qint64 linhas) {
    const qint64 pedidas = std::min(linhas, fimDaJanela() - m_adiante);
    m_emVoo.push_back(pedir(Forma::Adiante, m_consulta, m_adiante, pedidas));
    m_adiante += pedidas - 1;
}

void TLeituraEmCurso::pedirAsProximas() {
    if (!m_planejada || m_resultado || m_acabou || m_inteira)
        return;
    // The pages the count foresees, by position, each from the last row of the one before.
    while (m_adiante >= 0 && std::ssize(m_emVoo) < LeiturasEmVoo && m_adiante < *m_total &&
           m_adiante + 1 < fimDaJanela())
        pedirAdiante(m_porPagina);
    // Past what the count foresaw (rows added since), or with no count: by the key, one at a time.
    if (m_emVoo.empty()) {
        const qint64 faltam = linhasQueFaltam();
        seguePelaChave(faltam >= 0 ? std::min(m_porPagina, faltam) : m_porPagina);
    }
}

bool TLeituraEmCurso::avancar() {
    // The first reply's head gives the pages: the others go out while its body still comes.
    if (!m_planejada && !m_resultado && !m_emVoo.empty()) {
        const std::optional<ReplyHead> cabeca = m_emVoo.front().pedido.head();
        if (cabeca && (cabeca->status == 200 || cabeca->status == 206))
            planejar(cabeca->contentRange);
    }
    // Each reply is taken as it comes, and kept once those before it have been.
    for (Pagina& pagina : m_emVoo) {
        if (!pagina.recebida && pagina.pedido.isFinished())
            tomar(pagina);
    }
    while (!m_resultado && !m_acabou && !m_emVoo.empty() && m_emVoo.front().recebida) {
        Pagina pagina = std::move(m_emVoo.front());
        m_emVoo.pop_front();
        if (pagina.falha)
            std::rethrow_exception(pagina.falha);
        if (pagina.lendo.valid())
            lerAsLinhas(pagina, pagina.lendo.get());
        receber(pagina);
    }
    pedirAsProximas();
    if (!m_resultado && m_acabou) {
        if (m_inteira) {
            m_resultado = RestResponse{200, m_unica};
        } else {
            if (m_corpo.isEmpty())
                m_corpo += '[';
            m_corpo += ']';
            m_resultado = RestResponse{200, std::move(m_corpo)};
        }
    }
    // The pages still on their way after the end, or after a refusal, are cancelled.
    if (m_resultado)
        m_emVoo.clear();
    return m_resultado.has_value();
}

RestResponse TLeituraEmCurso::resposta() {
    LerJuntas({this});
    return *m_resultado;
}

RestResponse Ler(const QString& pathAndQuery, const QString& chave,
                 const TJanelaDeLeitura& janela) {
    return TLeituraEmCurso(pathAndQuery, chave, janela).resposta();
}

namespace {

void esperarTodas(std::span<TLeituraEmCurso* const> leituras) {
    for (;;) {
        bool todas = true;
        for (TLeituraEmCurso* leitura : leituras)
            todas = leitura->avancar() && todas;
        if (todas)
            return;
        // Nothing to do until a reply comes: each posts an event here.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace

void LerJuntas(std::initializer_list<TLeituraEmCurso*> leituras) {
    esperarTodas(std::span(leituras.begin(), leituras.size()));
}

TLeituraJunta LeituraDeUmaLista(const QString& consulta,
                                std::function<void(const QByteArray&)> carregar) {
    return {consulta, [carregar = std::move(carregar)](const RestResponse& r) {
                if (r.status == 200)
                    carregar(r.body);
                return true;
            }};
}

bool LerJuntas(const QList<TLeituraJunta>& leituras) {
    std::vector<TLeituraEmCurso> emCurso;
    emCurso.reserve(leituras.size());
    for (const TLeituraJunta& leitura : leituras)
        emCurso.emplace_back(leitura.consulta, leitura.chave, leitura.janela);
    std::vector<TLeituraEmCurso*> todas;
    for (TLeituraEmCurso& leitura : emCurso)
        todas.push_back(&leitura);
    esperarTodas(todas);
    std::vector<RestResponse> respostas;
    respostas.reserve(emCurso.size());
    for (TLeituraEmCurso& leitura : emCurso)
        respostas.push_back(leitura.resposta());
    for (const RestResponse& r : respostas) {
        if (SessaoPerdida(r.status, r.body)) {
            GetRestError("get", r.status, QString::fromUtf8(r.body));
            return false;
        }
    }
    for (qsizetype i = 0; i < leituras.size(); ++i) {
        if (!leituras[i].tratar(respostas[std::size_t(i)]))
            return false;
    }
    return true;
}
