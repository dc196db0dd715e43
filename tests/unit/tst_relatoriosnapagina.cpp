// Every template of relatorios/, prepared over three sheets' worth of rows holding the longest
// texts the windows let a user type or choose (an account "Banco do Brasil - conta movimento",
// totals of nine digits), and again with the names a real clinic stores (its legal name of 77
// characters, a patient's of 78, a doctor's, a product's and a plan's of their full length, a
// batch of 21): no text runs past its box unless the box stretches, no two texts overlap, no
// word is broken across two lines, no page holds headings and totals alone, a row that fits on
// a page lies whole on one, every box of a row starts on the row's top (the next row below its
// tallest box), and a batch stays on one line.
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
#include "support/programadetestes.h"
#include "support/reportfolder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <memory>

namespace tst_relatoriosnapagina {

namespace {

const QString Pasta = QStringLiteral(VESMA_SOURCE_DIR "/relatorios/");

// Rows of a master band; each master row gets this many of each detail.
constexpr int LinhasMestras = 40;
constexpr int LinhasDeDetalhe = 2;

// A money value of seven digits: forty of them add up to nine.
constexpr double ValorDaLinha = 45678.90;

const QDate Dia(2025, 9, 30); // "30 de setembro de 2025", the longest month name in dates

// The longest texts the windows offer for a field or variable, by its name.
const std::map<QString, QString> Textos{
    {"paciente_nome", "Maria Aparecida Conceição dos Santos Albuquerque"},
    {"nome_paciente", "Maria Aparecida Conceição dos Santos Albuquerque"},
    {"nome_do_paciente", "Maria Aparecida Conceição dos Santos Albuquerque"},
    {"conta", "Banco do Brasil - conta movimento"},
    {"tipo_pagamento", "Cartão de crédito parcelado"},
    {"medico", "Dra. Maria Helena Vasconcelos"},
    {"profissional", "Dra. Maria Helena Vasconcelos"},
    {"profissional_nome", "Dra. Maria Helena Vasconcelos"},
    {"cirurgia_profissional", "Dra. Maria Helena Vasconcelos"},
    {"username", "Dr. Roberto Carlos Figueiredo"},
    {"cirurgia", "Facoemulsificação com implante de lente intraocular"},
    {"cirurgia_cirurgia", "Facoemulsificação com implante de lente intraocular"},
    {"plano_de_saude", "Unimed Nacional - Plano Empresarial"},
    {"plano_de_saude_nome", "Unimed Nacional - Plano Empresarial"},
    {"situacao_da_cirurgia", "Sem taxa de sala e sem pagamento"},
    {"descricao", "Lente intraocular acrílica dobrável monofocal 22,0 D"},
    {"observacoes", "Repasse combinado com a equipe na reunião de março, conferir a guia"},
    {"obs", "Pagamento em duas parcelas, a segunda no mês seguinte"},
    {"oculos_obs", "Lentes multifocais com antirreflexo e filtro de luz azul"},
    {"lote", "L2403-1234"},
    {"documento", "000987654"},
    {"numero", "000123456"},
    {"banco", "Banco do Brasil"},
    {"local_da_despesa", "Centro cirúrgico - sala de recuperação"},
    {"tipo_de_despesa", "Material médico hospitalar"},
    {"conteudo_apresentacao", "unidade(s)"},
    {"forma_farmaceutica", "frasco(s)"},
    {"tipo_de_saida", "Cirurgia"},
    {"status", "Vencido"},
    {"sala", "Sala 2"},
    {"lateralidade", "AO"},
    {"material", "Lente intraocular acrílica dobrável monofocal 22,0 D"},
    {"telefone", "(11) 91234-5678"},
    {"telefone_celular", "(11) 91234-5678"},
    {"medicamento", "Colírio de cloridrato de moxifloxacino 0,5% frasco de 5 ml"},
    {"posologia", "Pingar uma gota no olho operado de quatro em quatro horas durante sete dias"},
    {"via", "Uso tópico"},
    {"exame", "Tomografia de coerência óptica de mácula e nervo óptico"},
    {"titulo", "Atestado de comparecimento à consulta"},
    {"texto", "Atesto, para os devidos fins, que a paciente esteve em consulta nesta data."},
    {"descricao_cirurgica", "Anestesia tópica, incisão principal em córnea clara temporal."},
    {"esf_od", "-12,75"},
    {"esf_oe", "-12,75"},
    {"cil_od", "-4,50"},
    {"cil_oe", "-4,50"},
    {"eixo_od", "180"},
    {"eixo_oe", "180"},
    {"adicao_od", "+3,00"},
    {"adicao_oe", "+3,00"},
    {"av_l_od", "20/400"},
    {"av_l_oe", "20/400"},
    {"av_p_od", "J6"},
    {"av_p_oe", "J6"},
    {"id", "123456"},
    {"id_do_paciente", "123456"},
    {"clinica_nome", "Clínica de Olhos Vesmarundalo Ltda"},
    {"clinica_cnpj", "12.345.678/0001-90"},
    {"clinica_endereco", "Avenida Brigadeiro Faria Lima, 1234, conjunto 56 - São Paulo/SP"},
    {"clinica_telefones", "(11) 3456-7890 / (11) 98765-4321"},
};

// Stored names at their real length, in place of the texts above.
const std::map<QString, QString> NomesReais{
    {"clinica_nome",
     "Clínica de Olhos São Lucas de Oftalmologia Avançada e Cirurgia Refrativa Ltda"},
    {"clinica_endereco", "Rua das Acácias, 120 - Centro - Edifício Medical Center, 12º andar, "
                         "conjunto 1204 - São Paulo/SP - CEP 01234-567"},
    {"paciente_nome",
     "Maria Aparecida Conceição dos Santos Albuquerque de Vasconcelos Figueiredo Luz"},
    {"nome_paciente",
     "Maria Aparecida Conceição dos Santos Albuquerque de Vasconcelos Figueiredo Luz"},
    {"nome_do_paciente",
     "Maria Aparecida Conceição dos Santos Albuquerque de Vasconcelos Figueiredo Luz"},
    {"medico", "Dra. Maria Helena de Vasconcelos Albuquerque Cavalcanti Bittencourt"},
    {"profissional", "Dra. Maria Helena de Vasconcelos Albuquerque Cavalcanti Bittencourt"},
    {"profissional_nome", "Dra. Maria Helena de Vasconcelos Albuquerque Cavalcanti Bittencourt"},
    {"cirurgia_profissional",
     "Dra. Maria Helena de Vasconcelos Albuquerque Cavalcanti Bittencourt"},
    {"username", "Dr. Roberto Carlos Figueiredo de Albuquerque Cavalcanti"},
    {"descricao",
     "Lente intraocular acrílica hidrofóbica dobrável monofocal asférica de peça única "
     "com filtro de luz azul 22,0 D injetor"},
    {"material", "Lente intraocular acrílica hidrofóbica dobrável monofocal asférica de peça única "
                 "com filtro de luz azul 22,0 D injetor"},
    {"plano_de_saude", "Unimed Seguros Saúde - Plano Empresarial Nacional Executivo Plus"},
    {"plano_de_saude_nome", "Unimed Seguros Saúde - Plano Empresarial Nacional Executivo Plus"},
    {"lote", "LT2409-0831-ACRI-2205"},
};

const QString TextoQualquer = QStringLiteral("Texto de exemplo com algumas palavras");

TFieldType TipoDoCampo(const QString& campo) {
    static const QStringList logicos{"pagamento_confirmado",
                                     "repasse_pago",
                                     "incluido_pacote",
                                     "produto_pago",
                                     "cobrar_taxa",
                                     "taxa_paga",
                                     "pago"};
    if (logicos.contains(campo))
        return TFieldType::Boolean;
    if (campo.startsWith("valor"))
        return TFieldType::Money;
    // The surgery's time where the windows keep it; elsewhere the surgery's day.
    if (campo == "horario")
        return TFieldType::DateTime;
    if (campo == "data" || campo.startsWith("data_") || campo.endsWith("_horario"))
        return TFieldType::Date;
    if (campo.startsWith("quantidade") || campo == "estoque")
        return TFieldType::Float;
    if (campo.endsWith("_id") || campo == "id")
        return TFieldType::Integer;
    return TFieldType::Text;
}

// The text of a field or variable, from the stored names when `reais`.
QString TextoDe(const QString& nome, bool reais) {
    if (reais)
        if (const auto real = NomesReais.find(nome); real != NomesReais.end())
            return real->second;
    const auto texto = Textos.find(nome);
    return texto == Textos.end() ? TextoQualquer : texto->second;
}

QVariant ValorDoCampo(const QString& campo, TFieldType tipo, int linha, bool reais) {
    switch (tipo) {
    case TFieldType::Boolean:
        return linha % 2 == 0;
    case TFieldType::Money:
        return ValorDaLinha;
    case TFieldType::DateTime:
        return QDateTime(Dia, QTime(23, 45), fusohorario::Zona());
    case TFieldType::Date:
        return Dia;
    case TFieldType::Float:
        return 1234.5;
    case TFieldType::Integer:
        return 123456;
    default:
        return TextoDe(campo, reais);
    }
}

// What a template reads: each dataset's fields, the datasets its master and detail bands walk,
// and its variables.
struct Leitura {
    std::map<QString, QStringList> campos;
    QStringList mestres;
    QStringList detalhes;
    // Every row band's boxes stand on one height in the template: on paper, each row's boxes
    // start on the row's top.
    bool linhasNumaAltura = true;
    QStringList literais; // the texts the template prints as they stand
};

Leitura LerModelo(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(caminho));
    const QString texto = QString::fromUtf8(arquivo.readAll());
    Leitura leitura;
    static const QRegularExpression campo(R"(([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*))");
    static const QRegularExpression expressao(R"(\[([^\[\]]*)\])");
    for (const auto& e : expressao.globalMatch(texto))
        for (const auto& c : campo.globalMatch(e.captured(1)))
            if (!leitura.campos[c.captured(1)].contains(c.captured(2)))
                leitura.campos[c.captured(1)] << c.captured(2);
    QXmlStreamReader xml(texto);
    QSet<QString> topos; // of the objects of the band being read
    bool dentroDeLinha = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString dataset = xml.attributes().value("dataset").toString();
        const bool linha = xml.name() == u"masterdata" || xml.name() == u"detail";
        if (xml.name() == u"masterdata")
            leitura.mestres << dataset;
        else if (xml.name() == u"detail")
            leitura.detalhes << dataset;
        else if (xml.name() == u"groupheader")
            leitura.campos[QString()] << xml.attributes().value("field").toString();
        if (xml.attributes().hasAttribute("top"))
            topos.insert(xml.attributes().value("top").toString());
        if (xml.name() == u"text") {
            if (const QString texto = xml.readElementText(); !texto.contains(u'['))
                leitura.literais << texto;
        } else {
            // A band (or the page) ends the band before it.
            leitura.linhasNumaAltura =
                leitura.linhasNumaAltura && (!dentroDeLinha || topos.size() <= 1);
            topos.clear();
            dentroDeLinha = linha;
        }
    }
    leitura.linhasNumaAltura = leitura.linhasNumaAltura && (!dentroDeLinha || topos.size() <= 1);
    return leitura;
}

std::unique_ptr<TMemoryTable> Tabela(const QStringList& campos, int linhas, bool reais) {
    auto tabela = std::make_unique<TMemoryTable>();
    for (const QString& campo : campos)
        tabela->addField(campo, TipoDoCampo(campo));
    for (int linha = 0; linha < linhas; ++linha) {
        tabela->append();
        for (const QString& campo : campos)
            tabela->field(campo).setValue(ValorDoCampo(campo, TipoDoCampo(campo), linha, reais));
        tabela->post();
    }
    return tabela;
}

// The part of a text's box its lines cover.
QRectF Tinta(const TPreparedItem& item) {
    const qreal fim = item.lineTops.last() + item.lineHeights.last();
    return {item.rect.left(), item.rect.top(), item.rect.width(),
            std::min(item.rect.height(), fim)};
}

QString Texto(const TPreparedItem& item) {
    return "\"" + item.lines.join(' ') + "\"";
}

// Every text a row may be given, whole.
QStringList TodosOsTextos() {
    QStringList todos{TextoQualquer};
    for (const auto& textos : {Textos, NomesReais})
        for (const auto& [nome, texto] : textos)
            todos << texto;
    return todos;
}

// A row's text cut at a page break: the lines of a whole value on one page, the rest on the
// next.
bool PedacoDeTexto(const TPreparedItem& item, const QStringList& literais) {
    static const QStringList todos = TodosOsTextos();
    const QString texto = item.lines.join(' ');
    if (todos.contains(texto) || literais.contains(texto))
        return false;
    return std::any_of(todos.cbegin(), todos.cend(), [&texto](const QString& inteiro) {
        return inteiro.startsWith(texto) || inteiro.endsWith(texto);
    });
}

// The rows of a page, top-down: each row's boxes start on one height, and no box reaches into
// the row below it.
QStringList LinhasForaDoLugar(const QList<TPreparedItem>& pagina, const QString& onde) {
    QList<const TPreparedItem*> itens;
    for (const TPreparedItem& item : pagina)
        if (item.row && !item.lines.isEmpty())
            itens << &item;
    std::sort(itens.begin(), itens.end(),
              [](const auto* a, const auto* b) { return a->rect.top() < b->rect.top(); });
    QStringList problemas;
    for (const TPreparedItem* item : itens)
        for (const TPreparedItem* abaixo : itens)
            if (abaixo->rect.top() > item->rect.top() + 0.05 &&
                abaixo->rect.top() < Tinta(*item).bottom() - 0.05)
                problemas << onde + Texto(*abaixo) + " começa dentro da linha de " + Texto(*item);
    return problemas;
}

QStringList Problemas(const TPreparedReport& preparado, const Leitura& leitura) {
    const QString lote = NomesReais.at("lote");
    QStringList problemas;
    bool temLinhas = false;
    for (const auto& pagina : preparado.pages)
        for (const TPreparedItem& item : pagina)
            temLinhas = temLinhas || item.row;
    for (int p = 0; p < preparado.pageCount(); ++p) {
        const QList<TPreparedItem>& pagina = preparado.pages.at(size_t(p));
        const QString onde = QString("página %1: ").arg(p + 1);
        QList<const TPreparedItem*> textos;
        bool linhas = false;
        for (const TPreparedItem& item : pagina) {
            linhas = linhas || item.row;
            if (item.kind != TPreparedItem::Kind::Text || item.lines.isEmpty())
                continue;
            textos << &item;
            const qreal fim = item.lineTops.last() + item.lineHeights.last();
            if (item.linesLeftOut || fim > item.rect.height() + 0.05)
                problemas << onde + Texto(item) + " passa da caixa";
            // A line that begins with the mark that ends a word ("Confirm" over ".") broke it
            // too.
            bool pontuacaoSozinha = false;
            for (qsizetype l = 1; l < item.lines.size(); ++l)
                pontuacaoSozinha = pontuacaoSozinha ||
                                   (!item.lines.at(l).isEmpty() &&
                                    QStringLiteral(".,;:)!?%").contains(item.lines.at(l).front()));
            if (item.wordBroken || pontuacaoSozinha)
                problemas << onde + Texto(item) + " parte uma palavra";
            if (item.row && PedacoDeTexto(item, leitura.literais))
                problemas << onde + Texto(item) + " é parte de uma linha cortada entre páginas";
            if (item.lines.size() > 1 && item.lines.join(QString()) == lote)
                problemas << onde + Texto(item) + " quebra o lote";
        }
        if (leitura.linhasNumaAltura)
            problemas << LinhasForaDoLugar(pagina, onde);
        for (qsizetype i = 0; i < textos.size(); ++i)
            for (qsizetype j = i + 1; j < textos.size(); ++j) {
                const QRectF comum = Tinta(*textos[i]).intersected(Tinta(*textos[j]));
                if (comum.width() > 0.3 && comum.height() > 0.3)
                    problemas << onde + Texto(*textos[i]) + " sobre " + Texto(*textos[j]);
            }
        if (temLinhas && !linhas)
            problemas << onde + "só títulos e totais";
    }
    problemas.removeDuplicates();
    return problemas;
}

} // namespace

class TestRelatoriosNaPagina : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Dialogs::setTestMode(true); }
    void cadaModelo_data();
    void cadaModelo();
};

void TestRelatoriosNaPagina::cadaModelo_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<bool>("reais");
    const QStringList modelos = QDir(Pasta).entryList({"*.lrf"}, QDir::Files, QDir::Name);
    QVERIFY(!modelos.isEmpty());
    for (const QString& modelo : modelos) {
        QTest::newRow(qPrintable(modelo)) << modelo << false;
        QTest::newRow(qPrintable(modelo + ", nomes reais")) << modelo << true;
    }
}

void TestRelatoriosNaPagina::cadaModelo() {
    QFETCH(QString, modelo);
    QFETCH(bool, reais);
    QFile arquivo(Pasta + modelo);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    ReportFolder pasta;
    pasta.write(modelo, arquivo.readAll());
    Leitura leitura = LerModelo(Pasta + modelo);
    // A group's field belongs to its master's dataset.
    const QStringList grupos = leitura.campos[QString()];
    leitura.campos.erase(QString());
    for (const QString& mestre : std::as_const(leitura.mestres))
        for (const QString& grupo : grupos)
            if (!leitura.campos[mestre].contains(grupo))
                leitura.campos[mestre] << grupo;

    std::vector<std::unique_ptr<TMemoryTable>> tabelas;
    TReport relatorio;
    for (const auto& [dataset, campos] : leitura.campos) {
        const int linhas = leitura.mestres.contains(dataset)    ? LinhasMestras
                           : leitura.detalhes.contains(dataset) ? LinhasDeDetalhe
                                                                : 1;
        tabelas.push_back(Tabela(campos, linhas, reais));
        relatorio.SetDataset(dataset, tabelas.back().get());
    }
    relatorio.SetVariableHandler([reais](const QString& nome) -> QVariant {
        if (nome.startsWith("data"))
            return Dia;
        return TextoDe(nome, reais);
    });
    QVERIFY(relatorio.LoadFromFile(modelo));
    QVERIFY(relatorio.PrepareReport());
    QVERIFY(relatorio.Prepared());
    const QStringList problemas = Problemas(*relatorio.Prepared(), leitura);
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join('\n')));
}

VESMA_TEST_MAIN(TestRelatoriosNaPagina)

} // namespace tst_relatoriosnapagina

#include "tst_relatoriosnapagina.moc"
