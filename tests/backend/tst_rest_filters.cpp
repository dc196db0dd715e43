/*
 * Runs reads of the REST endpoint against rows that are seeded once per run. initTestCase inserts
 * four statement lines, three patients, three agendas, two schedules and thirty extra slots, all
 * marked with a fresh UUID tag, and stores the tag, an agenda id and phonetic codes in values.
 * Each data function builds rows of query text with {name} markers, which the test slots fill from
 * values through fillIn before sending. reads and castsAndJsonPaths compare the whole JSON reply
 * with the expected text, or the error code on failure; rangePaging checks the row count, the
 * first row and Content-Range. initTestCase must run first, since every query needs what it
 * stores.
 */
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTime>
#include <QUuid>

namespace tst_rest_filters {

// Reads through /rest/v1 over HTTP: filter operators with their (any)/(all) forms, logic trees,
// how the query string is decoded, ordering, limit and Range paging, casts and JSON paths in
// select and filters. Every query is scoped to this run's rows.
class TestRestFilters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Seeds every row the data tables query and fills values; if it aborts on a QVERIFY, the later
    // filters match nothing they expect.
    void initTestCase();
    void reads_data();
    void reads();
    void rangePaging_data();
    void rangePaging();
    void castsAndJsonPaths_data();
    void castsAndJsonPaths();

private:
    // Wraps QTest::newRow so that each read row carries a name, a query and the expected JSON
    // text, in the column order reads_data declares.
    void addRead(const char* name, const QString& query, const QString& expected);

    // Direct database session, used only for seeding and reading back derived columns; the reads
    // under test go through caller.
    PgSession db;
    // Marker map with the keys tag, ana1, ana3, bruno2 and agenda, looked up by the {key} markers
    // in queries and expected replies.
    QHash<QString, QString> values;
    // Built in initTestCase with the Financeiro role; it is a pointer so that construction waits
    // until the test case starts.
    std::unique_ptr<RestCaller> caller;
};

void TestRestFilters::initTestCase() {
    caller = std::make_unique<RestCaller>(QStringList{"Financeiro"});
    // An empty token means the sign-in failed, and every later request would then fail for that
    // reason instead of the filter under test.
    QVERIFY(!caller->token().isEmpty());
    // A fresh UUID per run; every query filters on it (banco, obs or agenda name), so rows left by
    // earlier runs or other tests never enter the expected lists.
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    values["tag"] = tag;
    // Statement lines: fitid a..d, the bank column carries the run's tag.
    const struct {
        // The valores -50.00, 120.50, 0 and -5 give the numeric rows their splits: gt.0 keeps only
        // b, and lt.0 keeps a and d. A null localDaDespesa becomes a default QString for line c,
        // which the is.null row expects to read back as NULL.
        const char *fitid, *data, *descricao, *valor;
        bool condominio;
        const char* localDaDespesa;
    } lines[] = {
        {"a", "2024-05-10", "Conta de Luz", "-50.00", true, "Luz"},
        {"b", "2024-05-11", "PIX recebido", "120.50", false, "Aluguel"},
        {"c", "2024-05-12", "Sala 1, \"A\" (b)", "0", false, nullptr},
        {"d", "2024-05-13", "Tarifa+Juros", "-5", false, "Água e esgoto"},
    };
    // The statement lines hang off this receiving account, whose description also carries the tag.
    const QString conta = Rows::ContaRecebimento(db).descricao("Conta " + tag).insert();
    // Each line gets banco set to the tag, which is what the banco=eq.{tag} filter in x narrows
    // to.
    for (const auto& l : lines) {
        Rows::Extrato(db, conta)
            .banco(tag)
            .fitid(l.fitid)
            .data(l.data)
            .descricao(l.descricao)
            .valor(l.valor)
            .condominio(l.condominio)
            .localDaDespesa(l.localDaDespesa ? QString(l.localDaDespesa) : QString())
            .insert();
    }
    // Patients for the phonetic codes and the text search; obs carries the tag.
    for (const QString nome : {"Ana Tavares Quintino", "Bruno Costa", "Carla O'Neil"})
        Rows::Paciente(db).nome(nome).obs(tag).insert();
    // Only the names are inserted, so the phonetic code columns are read back from the database.
    // Ana's first and third parts and Bruno's second part feed the twelve-term or row.
    values["ana1"] =
        db.scalar("select nome_parte1 from pacientes where obs = $1 and nome like 'Ana%'", {tag});
    values["ana3"] =
        db.scalar("select nome_parte3 from pacientes where obs = $1 and nome like 'Ana%'", {tag});
    values["bruno2"] =
        db.scalar("select nome_parte2 from pacientes where obs = $1 and nome like 'Bruno%'", {tag});
    // Agendas with and without an order position, and thirty extra slots of the first.
    values["agenda"] = Rows::Agenda(db).nome(tag).ordem(2).insert();
    // Two schedules whose closed Monday hours the array operators read.
    Rows::AgendaHorario(db, values["agenda"])
        .inicio("2024-01-01")
        .semana("08:00", "12:00", 30, {"09:00", "10:00"})
        .insert();
    // The later schedule closes Monday only at 11:00, so the array rows can tell the two apart:
    // cs.{09:00} keeps 2024-01-01 alone, while ov.{10:00,11:00} keeps both.
    Rows::AgendaHorario(db, values["agenda"])
        .inicio("2024-02-01")
        .semana("08:00", "12:00", 30, {"11:00"})
        .insert();
    // These two agendas share the tag as name but are not kept in values; together with ordem 2
    // above, they give the order rows the positions 1, 2 and null.
    Rows::Agenda(db).nome(tag).ordem(1).insert();
    Rows::Agenda(db).nome(tag).insert();
    // Slot n is 07:00 plus 10·n minutes, so the thirty slots run from 07:00 to 11:50, and slot 25
    // is 11:10, the first row of the second Range page.
    for (int n = 0; n < 30; ++n) {
        // Every slot belongs to the first agenda, so the agenda_id filter in rangePaging sees
        // exactly thirty rows.
        Rows::AgendaHorarioExtra(db, values["agenda"])
            .data("2024-05-10")
            .horario(QTime(7, 0).addSecs(n * 10 * 60).toString("HH:mm"))
            .insert();
    }
}

void TestRestFilters::addRead(const char* name, const QString& query, const QString& expected) {
    QTest::newRow(name) << query << expected;
}

// Each query is sent byte for byte; expected is the whole reply, compared member by member.
void TestRestFilters::reads_data() {
    // reads() fetches these two columns by name; their order must match the order in which addRead
    // streams the values.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    // x ends in & so that each row appends one more parameter; order=fitid fixes the reply order,
    // which is why the fitids lists are written alphabetically.
    const QString x = "extrato?select=fitid&banco=eq.{tag}&order=fitid&";
    // Builds the expected array with one letter per line: fitids("bc") gives
    // [{"fitid":"b"},{"fitid":"c"}].
    const auto fitids = [](const QString& ids) {
        QStringList objects;
        for (const QChar c : ids)
            objects << QString(R"({"fitid":"%1"})").arg(c);
        return "[" + objects.join(',') + "]";
    };
    // Operators
    addRead("eq, + as blank", x + "descricao=eq.PIX+recebido", fitids("b"));
    // In a value, + and %20 both decode to a blank, while %2B decodes to a literal plus, which is
    // why Tarifa%2BJuros finds line d.
    addRead("eq, %20 as blank", x + "descricao=eq.PIX%20recebido", fitids("b"));
    addRead("eq, %2B is a plus sign", x + "descricao=eq.Tarifa%2BJuros", fitids("d"));
    addRead("eq, encoded UTF-8", x + "local_da_despesa=eq.%C3%81gua+e+esgoto", fitids("d"));
    // The same bytes as the row above, sent unencoded instead of percent-encoded.
    addRead("eq, raw UTF-8", x + "local_da_despesa=eq.\xc3\x81gua%20e%20esgoto", fitids("d"));
    addRead("eq, value keeps commas, quotes and parentheses",
            x + "descricao=eq.Sala%201,%20%22A%22%20(b)", fitids("c"));
    addRead("eq, no match", x + "descricao=eq.nada", "[]");
    addRead("gt", x + "valor=gt.0", fitids("b"));
    // gte.0 adds line c, whose valor is exactly 0.
    addRead("gte", x + "valor=gte.0", fitids("bc"));
    addRead("lt", x + "valor=lt.0", fitids("ad"));
    addRead("lte on a date", x + "data=lte.2024-05-11", fitids("ab"));
    // Two filters on the same column must both hold: gte 05-11 and lte 05-12 leave b and c.
    addRead("repeated key: both hold", x + "data=gte.2024-05-11&data=lte.2024-05-12", fitids("bc"));
    addRead("is.true", x + "condominio=is.true", fitids("a"));
    addRead("is.false", x + "condominio=is.false", fitids("bcd"));
    addRead("is.null", x + "local_da_despesa=is.null", fitids("c"));
    addRead("not.is.null", x + "local_da_despesa=not.is.null", fitids("abd"));
    addRead("in", x + "local_da_despesa=in.(Luz,Aluguel)", fitids("ab"));
    // Inside in.(...) an encoded comma still separates items, so a%2Cc yields a and c, not the
    // single value "a,c".
    addRead("in, comma as %2C", x + "fitid=in.(a%2Cc)", fitids("ac"));
    addRead("in, blank as +", x + "descricao=in.(Conta+de+Luz,x)", fitids("a"));
    // Double quotes make the whole description one list item, with backslash-escaped inner quotes;
    // unquoted, its comma would split it.
    addRead("in, quoted value with reserved characters",
            x + "descricao=in.(%22Sala%201%2C%20%5C%22A%5C%22%20(b)%22,x)", fitids("c"));
    // An empty list is valid and yields an empty array, not an error.
    addRead("in, empty list matches nothing", x + "fitid=in.()", "[]");
    // * stands for any run of characters, and ilike ignores case, so LUZ matches Conta de Luz.
    addRead("ilike with wildcards", x + "descricao=ilike.*LUZ*", fitids("a"));
    addRead("ilike(any), quoted array", x + R"(descricao=ilike(any).{"*luz*","*pix*"})",
            fitids("ab"));
    addRead("ilike(any), encoded quoted array",
            x + "descricao=ilike(any).%7B%22*luz*%22%2C%22*pix*%22%7D", fitids("ab"));
    addRead("ilike(any), bare array", x + "descricao=ilike(any).{*TARIFA*,*sala*}", fitids("cd"));
    addRead("neq", x + "valor=neq.0", fitids("abd"));
    addRead("not.eq", x + "fitid=not.eq.a", fitids("bcd"));
    // like keeps case, so the lowercase *luz* misses Luz.
    addRead("like is case-sensitive", x + "descricao=like.*luz*", "[]");
    addRead("like with wildcards", x + "descricao=like.*Luz", fitids("a"));
    addRead("like(any)", x + "descricao=like(any).{PIX*,Sala*}", fitids("bc"));
    addRead("like(all)", x + "descricao=like(all).{Conta*,*Luz}", fitids("a"));
    addRead("ilike(all)", x + "descricao=ilike(all).{*TA*,*ju*}", fitids("d"));
    addRead("match", x + "descricao=match.^P.X", fitids("b"));
    addRead("imatch", x + "descricao=imatch.^pix", fitids("b"));
    addRead("imatch(any)", x + "descricao=imatch(any).{^pix,^tarifa}", fitids("bd"));
    addRead("eq(any)", x + "fitid=eq(any).{a,c}", fitids("ac"));
    addRead("eq(any), quoted elements", x + R"(fitid=eq(any).{"a","d"})", fitids("ad"));
    // gt(all) needs valor above every item, here above -6: b (120.50), c (0) and d (-5) pass, and
    // a (-50) does not.
    addRead("gt(all)", x + "valor=gt(all).{-10,-6}", fitids("bcd"));
    // lte(any) needs valor at or below some item; only a's -50 is at or below -40.
    addRead("lte(any)", x + "valor=lte(any).{-50,-40}", fitids("a"));
    // isdistinct treats NULL as a value, so c's NULL differs from Luz and c is kept alongside b
    // and d.
    addRead("isdistinct counts null as a value", x + "local_da_despesa=isdistinct.Luz",
            fitids("bcd"));
    addRead("not.isdistinct", x + "local_da_despesa=not.isdistinct.Luz", fitids("a"));
    // Inside a tree each term is written column.op.value; the quantified operator keeps its braces
    // after the dot.
    addRead("quantifier in a logic tree", x + "or=(fitid.eq(any).{a,b},descricao.like.Tarifa*)",
            fitids("abd"));
    // imatch.a matches any description containing a; with valor below zero, a and d remain, and c
    // drops out on its valor of 0.
    addRead("imatch in a logic tree", x + "and=(descricao.imatch.a,valor.lt.0)", fitids("ad"));
    // h is scoped to the first agenda, whose two schedules start on 2024-01-01 and 2024-02-01.
    const QString h = "agendas_horarios?select=inicio&agendas=eq.{agenda}&order=inicio&";
    addRead("cs on an array", h + "segunda_horarios_fechados=cs.{09:00}",
            R"([{"inicio":"2024-01-01"}])");
    // cd keeps rows whose array lies within the given set: {09:00,10:00} and {11:00} both do.
    addRead("cd on an array", h + "segunda_horarios_fechados=cd.{09:00,10:00,11:00}",
            R"([{"inicio":"2024-01-01"},{"inicio":"2024-02-01"}])");
    addRead("ov on an array", h + "segunda_horarios_fechados=ov.{10:00,11:00}",
            R"([{"inicio":"2024-01-01"},{"inicio":"2024-02-01"}])");
    // 2024-02-01 shares 11:00 with the list, so the negation drops it.
    addRead("not.ov", h + "segunda_horarios_fechados=not.ov.{11:00}",
            R"([{"inicio":"2024-01-01"}])");
    addRead("cs in a logic tree",
            h + "or=(segunda_horarios_fechados.cs.{11:00},inicio.eq.1999-01-01)",
            R"([{"inicio":"2024-02-01"}])");
    // The language in parentheses selects the text-search configuration applied to search_data.
    addRead("fts with language",
            "pacientes?select=nome&obs=eq.{tag}&search_data=fts(english).tavares",
            R"([{"nome":"Ana Tavares Quintino"}])");
    // fts takes query syntax, so %26, an encoded &, makes both words required.
    addRead("fts, typed operators encoded",
            "pacientes?select=nome&obs=eq.{tag}&search_data=fts(english).bruno%20%26%20costa",
            R"([{"nome":"Bruno Costa"}])");
    addRead("plfts, two words as plain text",
            "pacientes?select=nome&obs=eq.{tag}&search_data=plfts(english).Bruno+Costa",
            R"([{"nome":"Bruno Costa"}])");
    // plfts reads & and parentheses as plain text, so this still finds Bruno Costa.
    addRead("plfts, signs in the text are no operators",
            "pacientes?select=nome&obs=eq.{tag}&search_data=plfts(english).bruno+%26+%28costa%29",
            R"([{"nome":"Bruno Costa"}])");
    // plfts requires every word, and no patient has both bruno and tavares.
    addRead("plfts, every word must be there",
            "pacientes?select=nome&obs=eq.{tag}&search_data=plfts(english).bruno+tavares", "[]");
    addRead("plfts without a language",
            "pacientes?select=nome&obs=eq.{tag}&search_data=plfts.quintino",
            R"([{"nome":"Ana Tavares Quintino"}])");
    addRead("plfts in a logic tree",
            "pacientes?select=nome&obs=eq.{tag}&or=(search_data.plfts(english).carla,nome.eq.x)",
            R"([{"nome":"Carla O'Neil"}])");
    // p adds order=nome, so replies with several rows come back with Ana before Bruno.
    const QString p = "pacientes?select=nome&obs=eq.{tag}&order=nome&";
    addRead("phfts keeps the words' order", p + "search_data=phfts(english).tavares+quintino",
            R"([{"nome":"Ana Tavares Quintino"}])");
    // phfts needs the words adjacent and in order, and quintino followed by tavares is not in
    // Ana's name.
    addRead("phfts, the other order", p + "search_data=phfts(english).quintino+tavares", "[]");
    // wfts reads the word or as an operator and the quoted pair as a phrase, so it finds two
    // patients.
    addRead("wfts reads or and quotes", p + "search_data=wfts(english).bruno+or+%22ana+tavares%22",
            R"([{"nome":"Ana Tavares Quintino"},{"nome":"Bruno Costa"}])");
    addRead("wfts without a language", p + "search_data=wfts.costa", R"([{"nome":"Bruno Costa"}])");
    // Query-string shapes
    addRead("empty parameters are ignored", "extrato?&select=fitid&&banco=eq.{tag}&&fitid=eq.a&",
            fitids("a"));
    // A key without =, like enfeite, is dropped and leaves the fitid filter in force; likewise the
    // leading, doubled and trailing & in the row above give empty parameters, which are skipped
    // rather than rejected.
    addRead("a key without value is ignored", x + "enfeite&fitid=eq.a", fitids("a"));
    // The later select=* is ignored, so the reply still holds fitid only.
    addRead("first select wins", x + "fitid=eq.a&select=*", fitids("a"));
    // Keys are percent-decoded too, so this one reads as fitid.
    addRead("encoded key", "extrato?select=fitid&banco=eq.{tag}&%66itid=eq.a", fitids("a"));
    // Logic trees
    addRead("and", x + "and=(data.gte.2024-05-11,data.lte.2024-05-12)", fitids("bc"));
    addRead("and with a third term",
            x + "and=(data.gte.2024-05-10,data.lte.2024-05-13,condominio.is.false)", fitids("bcd"));
    // The tree and the plain filters must all hold; only a is negative with the despesa Luz in
    // that date span.
    addRead(
        "and beside plain filters",
        x + "and=(data.gte.2024-05-10,data.lte.2024-05-13)&valor=lt.0&local_da_despesa=in.(Luz)",
        fitids("a"));
    addRead("or", x + "or=(fitid.eq.a,fitid.eq.d)", fitids("ad"));
    // A tree with a single term is allowed and acts as that term.
    addRead("or with one term", x + "or=(local_da_despesa.is.null)", fitids("c"));
    // in.(a,b) keeps its own parentheses inside the tree; the nested and adds c (valor 0 on
    // 2024-05-12).
    addRead("or with nested and and in",
            x + "or=(fitid.in.(a,b),and(valor.gte.0,data.eq.2024-05-12))", fitids("abc"));
    // a matches directly; b (positive) and c (positive, with sala in its description) come in
    // through the inner or.
    addRead("or nested three deep",
            x + "or=(fitid.eq.a,and(valor.gte.0,or(fitid.eq.b,descricao.ilike.*sala*)))",
            fitids("abc"));
    addRead("or with a quoted value holding reserved characters",
            x + "or=(descricao.eq.%22Sala%201%2C%20%5C%22A%5C%22%20(b)%22,fitid.eq.a)",
            fitids("ac"));
    addRead("or with is.null and gt", x + "or=(local_da_despesa.is.null,valor.gt.100)",
            fitids("bc"));
    // not.and negates the pair: d is the only negative line without condominio, so a, b and c
    // remain.
    addRead("not.and inside or", x + "or=(not.and(valor.lt.0,condominio.is.false))", fitids("abc"));
    // Two or parameters must both hold, and only b is in both.
    addRead("two or parameters both hold",
            x + "or=(fitid.eq.a,fitid.eq.b)&or=(fitid.eq.b,fitid.eq.c)", fitids("b"));
    // The Z999 terms must add nothing, and no term matches Carla, so only Ana and Bruno come back.
    addRead("or of twelve phonetic codes",
            "pacientes?select=nome&obs=eq.{tag}&order=nome&or=(nome_parte1.eq.{ana1},"
            "nome_parte2.eq.{ana1},nome_parte3.eq.{ana1},nome_parte1.eq.Z999,nome_parte2.eq.Z999,"
            "nome_parte3.eq.Z999,nome_parte1.eq.{bruno2},nome_parte2.eq.{bruno2},"
            "nome_parte3.eq.{bruno2},nome_parte1.eq.{ana3},nome_parte2.eq.{ana3},"
            "nome_parte3.eq.{ana3})",
            R"([{"nome":"Ana Tavares Quintino"},{"nome":"Bruno Costa"}])");
    // Order and limit
    addRead("order desc", "extrato?select=fitid&banco=eq.{tag}&order=valor.desc", fitids("bcda"));
    // order desc on valor gives b (120.50), c, d, a in the row above. Here condominio desc puts a
    // (true) first, and the rest follow by valor ascending: d (-5), c (0), b.
    addRead("order on two columns",
            "extrato?select=fitid&banco=eq.{tag}&order=condominio.desc,valor.asc", fitids("adcb"));
    // limit applies after order: the two latest dates are d, then c.
    addRead("limit after order", "extrato?select=fitid&banco=eq.{tag}&order=data.desc&limit=2",
            fitids("dc"));
    // a ends at order=, so each row supplies only the ordering term; the three tag-named agendas
    // hold ordem 1, 2 and null.
    const QString a = "agendas?select=ordem&profissional_nome=eq.{tag}&order=";
    // Without a nulls modifier, ascending order puts null last and descending puts it first.
    addRead("order asc puts nulls last", a + "ordem",
            R"([{"ordem":1},{"ordem":2},{"ordem":null}])");
    addRead("order desc puts nulls first", a + "ordem.desc",
            R"([{"ordem":null},{"ordem":2},{"ordem":1}])");
    addRead("nullslast", a + "ordem.desc.nullslast", R"([{"ordem":2},{"ordem":1},{"ordem":null}])");
    addRead("nullsfirst", a + "ordem.asc.nullsfirst",
            R"([{"ordem":null},{"ordem":1},{"ordem":2}])");
}

void TestRestFilters::reads() {
    QFETCH(QString, query);
    QFETCH(QString, expected);
    // fillIn runs before the UTF-8 conversion, and raw sends the resulting bytes without encoding
    // them again.
    const auto reply = caller->raw("GET", fillIn(query, values).toUtf8());
    QVERIFY2(reply.status == 200, qPrintable(describe(reply)));
    // The expected document comes first; an empty difference string means the two agree.
    const QString difference =
        jsonDifference(jsonOf(fillIn(expected, values).toUtf8()), jsonOf(reply.body));
    QVERIFY2(difference.isEmpty(), qPrintable(difference + "\n" + describe(reply)));
}

// The unit header's name is a column, so one row can spell it in lower case.
void TestRestFilters::rangePaging_data() {
    QTest::addColumn<QByteArray>("unitHeader");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QByteArray>("contentRange");

    // order=horario fixes the slot order, so each page's first row is predictable.
    const QString q = "agendas_horarios_extras?select=horario&agenda_id=eq.{agenda}&order=horario";
    QTest::newRow("first page") << QByteArray("Range-Unit") << QByteArray("0-24") << q << 25
                                << "07:00:00" << QByteArray("0-24/*");
    // 25-49 asks for 25 rows, but only slots 25 to 29 exist: 5 rows from 11:10:00, and
    // Content-Range reports 25-29 with no total.
    QTest::newRow("second page, partly filled") << QByteArray("Range-Unit") << QByteArray("25-49")
                                                << q << 5 << "11:10:00" << QByteArray("25-29/*");
    QTest::newRow("past the end") << QByteArray("Range-Unit") << QByteArray("50-74") << q << 0 << ""
                                  << QByteArray("*/*");
    // Header names ignore case; 0-499 reaches past the thirty rows and gets all of them.
    QTest::newRow("lower-case unit header, id unit")
        << QByteArray("Range-unit") << QByteArray("0-499") << q << 30 << "07:00:00"
        << QByteArray("0-29/*");
    // limit=10 keeps rows 0 to 9, and the 5-24 window then holds rows 5 to 9, starting at 07:50.
    QTest::newRow("limit narrows the range")
        << QByteArray("Range-Unit") << QByteArray("5-24") << q + "&limit=10" << 5 << "07:50:00"
        << QByteArray("5-9/*");
}

// Range headers page the rows after ordering and always answer 200: a 206 would stop the
// client's reading.
void TestRestFilters::rangePaging() {
    QFETCH(QByteArray, unitHeader);
    QFETCH(QByteArray, range);
    QFETCH(QString, query);
    QFETCH(int, rows);
    QFETCH(QString, first);
    QFETCH(QByteArray, contentRange);
    // Read as a client pages it: the stand-in answers no more than its cap at a time.
    const auto reply =
        caller->readPages(fillIn(query, values), {{unitHeader, "items"}, {"Range", range}});
    QVERIFY2(reply.status == 200, qPrintable(describe(reply)));
    const QJsonArray array = jsonOf(reply.body).toArray();
    QCOMPARE(array.size(), rows);
    // An empty page has no first element, so the horario check runs only when rows is above zero.
    if (rows > 0)
        QCOMPARE(array.first().toObject().value("horario").toString(), first);
    QCOMPARE(reply.header("Content-Range"), contentRange);
}

void TestRestFilters::castsAndJsonPaths_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected"); // the reply, or the error's code

    // The agenda's two schedules, in order: Monday closed at 09:00 and 10:00, then at 11:00.
    const QString h = "agendas_horarios?agendas=eq.{agenda}&order=inicio&";
    // first has no order=, so each row using it must leave one match; it selects only inicio.
    const QString first = "agendas_horarios?select=inicio&agendas=eq.{agenda}&";
    // A cast keeps the column's name as the member, and agendas read as text is the agenda's id.
    QTest::newRow("a cast") << h + "select=inicio::text,agendas::text" << 200
                            << R"([{"inicio":"2024-01-01","agendas":"{agenda}"},)"
                               R"({"inicio":"2024-02-01","agendas":"{agenda}"}])";
    QTest::newRow("an alias and a cast")
        << h + "select=dia:inicio::text" << 200 << R"([{"dia":"2024-01-01"},{"dia":"2024-02-01"}])";
    // ->0 gives a JSON value, here the first closed hour as a JSON string, named by the alias
    // fechado.
    QTest::newRow("an array's item as JSON, named by its alias")
        << h + "select=fechado:segunda_horarios_fechados->0" << 200
        << R"([{"fechado":"09:00:00"},{"fechado":"11:00:00"}])";
    // ->>1 gives text; the second schedule has one element, so its index 1 is null.
    QTest::newRow("an array's item as text, named after the column")
        << h + "select=segunda_horarios_fechados->>1" << 200
        << R"([{"segunda_horarios_fechados":"10:00:00"},{"segunda_horarios_fechados":null}])";
    // -1 counts from the end: 10:00 for the first schedule and 11:00 for the second.
    QTest::newRow("counted from the end")
        << h + "select=segunda_horarios_fechados->-1" << 200
        << R"([{"segunda_horarios_fechados":"10:00:00"},{"segunda_horarios_fechados":"11:00:00"}])";
    // The cast applies to the path's text result, the first element read as a time.
    QTest::newRow("a path and a cast") << h + "select=hora:segunda_horarios_fechados->>0::time"
                                       << 200 << R"([{"hora":"09:00:00"},{"hora":"11:00:00"}])";
    // 22P02 is PostgreSQL's invalid-text-representation code: a time string cannot become an
    // integer.
    QTest::newRow("a cast the value does not fit")
        << h + "select=segunda_horarios_fechados->>0::integer" << 400 << "22P02";
    QTest::newRow("filtered through a path") << first + "segunda_horarios_fechados->>0=eq.11:00:00"
                                             << 200 << R"([{"inicio":"2024-02-01"}])";
    // With -> the compared value is JSON, so the time must carry its quotes, sent as %22.
    QTest::newRow("filtered by a JSON value")
        << first + "segunda_horarios_fechados->0=eq.%2209:00:00%22" << 200
        << R"([{"inicio":"2024-01-01"}])";
    QTest::newRow("filtered through a path in a tree")
        << first + "or=(segunda_horarios_fechados->>1.eq.10:00:00,inicio.eq.2000-01-01)" << 200
        << R"([{"inicio":"2024-01-01"}])";
    // 42704 is PostgreSQL's undefined-object code, for a type name the database does not have.
    QTest::newRow("a type the database lacks") << h + "select=inicio::moeda" << 400 << "42704";
    // The parenthesis and the SQL after the type do not parse as a type name, so the row expects
    // the parse code PGRST100 rather than a database code.
    QTest::newRow("a type written as a statement")
        << h + "select=inicio::text)%20from%20pacientes--" << 400 << "PGRST100";
    // In a plain filter key the reply carries 42703, PostgreSQL's undefined-column code, while the
    // same text inside a tree gives the parse code.
    QTest::newRow("a cast in a filter") << first + "id::text=eq.1" << 400 << "42703";
    QTest::newRow("a cast in a tree") << first + "or=(id::text.eq.1)" << 400 << "PGRST100";
    // horario_inicial is a time, and a key lookup on it has no operator: 42883 is PostgreSQL's
    // undefined-function code, answered with 404.
    QTest::newRow("a key into a time") << h + "select=horario_inicial->hora" << 404 << "42883";
    QTest::newRow("an arrow without a key") << h + "select=inicio->" << 400 << "PGRST100";
}

// select= casts (a type the database has) and reads into JSON, arrays through to_jsonb; filters
// read the same paths. The reply's member is the alias, else the path's last key, else the
// column.
void TestRestFilters::castsAndJsonPaths() {
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(QString, expected);
    const auto reply = caller->raw("GET", fillIn(query, values).toUtf8());
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    // Only a 200 carries rows to compare; for any other status, expected holds the error code that
    // the body must report.
    if (status == 200) {
        const QString difference =
            jsonDifference(jsonOf(fillIn(expected, values).toUtf8()), jsonOf(reply.body));
        QVERIFY2(difference.isEmpty(), qPrintable(difference + "\n" + describe(reply)));
    } else {
        const QString problem = errorBodyProblem(reply.body, expected);
        QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(reply)));
    }
}

VESMA_TEST_GUILESS_MAIN(TestRestFilters)

} // namespace tst_rest_filters

#include "tst_rest_filters.moc"
