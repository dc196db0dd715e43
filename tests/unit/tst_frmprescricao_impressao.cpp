// The variables the prescription window gives its print templates, tab by tab: a name outside
// the active tab's own set gets no value.
#include "core/runstate.h"
#include "platform/fusohorario.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "views/prontuario/abadocumentos.h"
#include "views/prontuario/frmprescricao.h"

#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>

namespace tst_frmprescricao_impressao {

// For one tab and one variable name, asks the window's report callback for a value. It checks
// whether a value comes back and, when one is expected, its exact type and contents.
class TestFrmPrescricaoImpressao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void variaveis_data();
    void variaveis();
};

// Runs before every row, so each row's window starts from the reset run state.
void TestFrmPrescricaoImpressao::init() {
    ResetRunState();
}

void TestFrmPrescricaoImpressao::variaveis_data() {
    QTest::addColumn<QString>("aba");
    QTest::addColumn<QString>("variavel");
    QTest::addColumn<QVariant>("valor");
    // An invalid QVariant marks a name the tab must not answer; for those rows only validity is
    // compared.
    const QVariant nenhum;
    // The medicine and exam tabs give only the patient's name and id_do_paciente. They give no
    // document field and no bare "id", and names are matched case by case, so "NOME_DO_PACIENTE"
    // gets nothing.
    for (const char* aba : {"tabMedicamentos", "tabExames"}) {
        const QString a = QString::fromLatin1(aba);
        QTest::addRow("%s nome_do_paciente", aba) << a << "nome_do_paciente" << QVariant("Ana Lú");
        // The id comes as text "42" and not as a number, because the test also compares the type.
        QTest::addRow("%s id_do_paciente", aba) << a << "id_do_paciente" << QVariant("42");
        QTest::addRow("%s id", aba) << a << "id" << nenhum;
        QTest::addRow("%s titulo", aba) << a << "titulo" << nenhum;
        QTest::addRow("%s texto", aba) << a << "texto" << nenhum;
        QTest::addRow("%s data", aba) << a << "data" << nenhum;
        QTest::addRow("%s in capitals", aba) << a << "NOME_DO_PACIENTE" << nenhum;
    }
    // The certificate and report tabs answer with the document loaded into them; these values must
    // equal what variaveis loads through Carregar_Documento_NoRecord.
    const struct {
        const char* aba;
        QString titulo, texto;
        QDateTime data;
    } documentos[] = {{"tabAtestados", "Atestado de comparecimento", "Esteve em consulta.",
                       QDateTime(QDate(2025, 3, 5), QTime(10, 30), fusohorario::Zona())},
                      {"tabLaudos", "Laudo de campimetria", "Sem alterações.",
                       QDateTime(QDate(2025, 2, 1), QTime(0, 0), fusohorario::Zona())}};
    for (const auto& d : documentos) {
        const QString a = QString::fromLatin1(d.aba);
        QTest::addRow("%s nome_do_paciente", d.aba)
            << a << "nome_do_paciente" << QVariant("Ana Lú");
        // The patient's id, not the document's.
        QTest::addRow("%s id", d.aba) << a << "id" << QVariant("42");
        QTest::addRow("%s titulo", d.aba) << a << "titulo" << QVariant(d.titulo);
        QTest::addRow("%s texto", d.aba) << a << "texto" << QVariant(d.texto);
        QTest::addRow("%s data", d.aba) << a << "data" << QVariant(d.data);
        // These tabs do not give id_do_paciente. They also give nothing under "cid", even on the
        // certificate tab, whose document was loaded with "H52.4".
        QTest::addRow("%s id_do_paciente", d.aba) << a << "id_do_paciente" << nenhum;
        QTest::addRow("%s cid", d.aba) << a << "cid" << nenhum;
        QTest::addRow("%s in capitals", d.aba) << a << "Titulo" << nenhum;
    }
}

void TestFrmPrescricaoImpressao::variaveis() {
    QFETCH(QString, aba);
    QFETCH(QString, variavel);
    QFETCH(QVariant, valor);
    // Patient 42, "Ana Lú". Both document tabs get their document before any tab is chosen, so
    // every row sees the same loaded window.
    TfrmPrescricao janela(TPrescricaoPaciente{42, "Ana Lú"}, TPrescricaoProntuario{});
    Controle<TAbaDocumentos>(&janela, "abaAtestados")
        ->Carregar_Documento_NoRecord(
            7, "Atestado de comparecimento", "Esteve em consulta.",
            QDateTime(QDate(2025, 3, 5), QTime(10, 30), fusohorario::Zona()), "H52.4");
    Controle<TAbaDocumentos>(&janela, "abaLaudos")
        ->Carregar_Documento_NoRecord(
            8, "Laudo de campimetria", "Sem alterações.",
            QDateTime(QDate(2025, 2, 1), QTime(0, 0), fusohorario::Zona()), {});
    // The blocker lives only inside the braces, so the tab widget's signals flow again before the
    // report is asked for its value.
    auto* abas = Controle<QTabWidget>(&janela, "PageControl");
    {
        // A tab chosen without the user: its lists are not read.
        const QSignalBlocker semCarga(abas);
        abas->setCurrentWidget(Controle<QWidget>(&janela, qPrintable(aba)));
    }
    const QVariant dado = janela.frReport1GetValue(variavel);
    // Validity is compared first, so any value where none is expected fails. After that, the type
    // and then the contents are compared, so 42 given as a number fails the id_do_paciente row.
    QCOMPARE(dado.isValid(), valor.isValid());
    if (valor.isValid()) {
        QCOMPARE(dado.metaType(), valor.metaType());
        QCOMPARE(dado, valor);
    }
}

VESMA_TEST_MAIN(TestFrmPrescricaoImpressao)

} // namespace tst_frmprescricao_impressao

#include "tst_frmprescricao_impressao.moc"
