// Closing a window with typing it never saved, against the stand-in: "Fechar", the close box
// and Esc each ask first ("Não" keeps the window and what was typed), "Sim" closes it and sends
// nothing; so for a new patient, a stored one, a booking, the booking's register page, a
// patient's new name, a surgery, a new user, a new health plan, a refund, a payment and a
// material not added, and after a save the back end or the window refused. A window left as it
// was loaded closes at once.
#include "componentes/fecharcadastro.h"
#include "core/createlocaldatabase.h"
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/contadordepedidos.h"
#include "support/controle.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/segundaestacao.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/acesso/frmusers.h"
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"
#include "views/cirurgia/frmprodutosconsumo.h"
#include "views/consultas/frmmarcarconsulta.h"
#include "views/financeiro/frmplanodesaude.h"
#include "views/financeiro/frmreembolsos.h"
#include "views/pacientes/frmalterarnomepaciente.h"
#include "views/pacientes/frmcadastropaciente.h"
#include "views/pagamentos/frmrecebercirurgia.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <memory>
#include <tuple>

namespace tst_digitacaoaofechar {

namespace {

// Crosses eleven kinds of window with the ways out of them and checks what closing does after
// typing. Abrir builds each window, inserting the tagged rows it needs, and shows it. It returns
// the box to type into, a way to make a save be refused, the button that closes the window and the
// question expected. The data function builds the rows, and each row runs in a fixed order: type,
// optionally be refused, answer "Não", then answer "Sim". initTestCase must first sign in, start
// the second desk and the request counter. cleanup then requires that no notice went unread and
// clears the shown dialogs between rows.
enum class Janela {
    CadastroNovo,
    CadastroGravado,
    Agendamento,
    // A free slot's booking window after its new-patient button, typed into on its register page.
    CadastroDoAgendamento,
    AlterarNome,
    Cirurgia,
    Usuarios,
    PlanosDeSaude,
    Reembolsos,
    Recebimento,
    Consumo
};
// Fechar clicks the button that Aberta::fechar names, which in several windows is btnSalvar.
enum class Saida { Fechar, BotaoDaJanela, Esc };

// Typed key by key: letters the test keyboard has.
const QString Digitado = QStringLiteral("Engenheiro civil aposentado");

// Leaves `janela` the way `saida` says. Esc is sent to the box that was typed into, as a user's
// key press from there would be.
void Sair(QDialog* janela, QWidget* caixa, Saida saida, const char* fechar) {
    switch (saida) {
    case Saida::Fechar:
        QTest::mouseClick(Controle<QPushButton>(janela, fechar), Qt::LeftButton);
        break;
    case Saida::BotaoDaJanela:
        // As the window manager's close box asks it.
        janela->windowHandle()->close();
        break;
    case Saida::Esc:
        QTest::keyClick(caixa, Qt::Key_Escape);
        break;
    }
}

// The typed box's text: a QLineEdit's text, otherwise the box is taken as a QPlainTextEdit; every
// box Abrir returns is one of these two.
QString TextoDa(const QWidget* caixa) {
    if (const auto* linha = qobject_cast<const QLineEdit*>(caixa))
        return linha->text();
    return qobject_cast<const QPlainTextEdit*>(caixa)->toPlainText();
}

} // namespace

class TestDigitacaoAoFechar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void digitacaoNaoSalvaPerguntaAntes_data();
    void digitacaoNaoSalvaPerguntaAntes();

private:
    // The window opened as the user finds it, shown; the box typed into, and the save that is
    // refused: the window's own check for the new patient's, the other desk's change for the
    // stored rows; its "Fechar" and its question.
    struct Aberta {
        std::unique_ptr<QDialog> janela;
        // The box typed into, owned by the window.
        QWidget* caixa = nullptr;
        // Triggers a refused save. It is left empty for windows that don't save typing, and the
        // data function never asks those to refuse.
        std::function<void(QDialog*)> recusar;
        // The button Sair clicks for Saida::Fechar.
        const char* fechar = "btnFechar";
        // The question expected when closing with typing. It is PerguntaNaoAdicionados where the
        // typing is an entry not yet added, and the payment window has a text of its own.
        QString pergunta = PerguntaNaoSalvos;
    };
    // Builds and shows the window for `qual`, inserting any rows it needs under this test's tag.
    // It stops the run with qFatal if the window cannot be opened or shown.
    Aberta Abrir(Janela qual);

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    // The second desk; its edits make the saves of stored rows fail.
    std::unique_ptr<TSegundaEstacao> outra;
    // Counts requests to the back end, so a "Sim" close can be shown to send none.
    std::unique_ptr<ContadorDePedidos> contador;
    // The agenda that the booking windows open on, made once for all rows.
    QString agenda;
};

void TestDigitacaoAoFechar::initTestCase() {
    fixture = std::make_unique<StandInFixture>("fechar", "Fechar", QStringList{"Recepção"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    agenda = Rows::Agenda(db).nome("Fechar sem salvar " + fixture->tag).insert();
    QVERIFY(fixture->entrar());
    outra = std::make_unique<TSegundaEstacao>(QStringList{"Recepção"});
    fixture->criarDM();
    // The health plans are read from the local price-table file.
    QVERIFY(CreateLocalDataBase());
    // Made last, on the signed-in back end's address; each check counts only the close it wraps.
    contador = std::make_unique<ContadorDePedidos>(QUrl(signinstate::CONFIG_URL));
}

void TestDigitacaoAoFechar::cleanupTestCase() {
    contador.reset();
    outra.reset();
    fixture.reset();
}

void TestDigitacaoAoFechar::cleanup() {
    // No row may leave a notice unread, and its shown dialogs are cleared so the next row starts
    // with none.
    QCOMPARE(UnreadNotices(), QList<QString>{});
    Dialogs::takeShown();
}

TestDigitacaoAoFechar::Aberta TestDigitacaoAoFechar::Abrir(Janela qual) {
    Aberta a;
    const QDate hoje = relogio::Agora().date();
    // btnSalvarEAgendar is the save button of both the register window and the booking window.
    const auto salvar = [](QDialog* janela) {
        QTest::mouseClick(Controle<QPushButton>(janela, "btnSalvarEAgendar"), Qt::LeftButton);
    };
    switch (qual) {
    case Janela::CadastroNovo:
        a.janela = std::make_unique<TfrmCadastroPaciente>(0);
        a.caixa = Controle<QLineEdit>(a.janela.get(), "edtCadastroNome");
        a.recusar = salvar; // no phone
        break;
    case Janela::CadastroGravado: {
        const QString id = Rows::Paciente(db)
                               .nome("Otília Fechar " + fixture->tag)
                               .telefoneCelular("(11) 97777-0000")
                               .insert();
        a.janela = std::make_unique<TfrmCadastroPaciente>(id.toLongLong());
        a.caixa = Controle<QLineEdit>(a.janela.get(), "edtCadastroProfissao");
        // The other desk changes the stored patient first, so this window's save is refused; the
        // phone it writes differs from the one the window shows.
        a.recusar = [this, id, salvar](QDialog* janela) {
            outra->Altera("pacientes", id.toLongLong(),
                          R"({"telefone_celular":"(11) 95555-1234"})");
            salvar(janela);
        };
        break;
    }
    case Janela::Agendamento: {
        const QString id = Rows::Agendamento(db, agenda)
                               .date(hoje.toString("yyyy-MM-dd"))
                               .horario("09:00")
                               .pacienteNome("Olavo Fechar " + fixture->tag)
                               .telefone("(11) 96666-5555")
                               .situacaoAtendimento("Marcado")
                               .insert();
        auto frm = std::make_unique<TfrmMarcarConsulta>();
        // The slots are given before the booking is opened at 09:00.
        frm->InserirHorariosNoComboBox({"09:00:00", "10:00:00"}, {}, QTime(9, 0));
        if (!frm->Abrir_Agendamento(id.toInt(), agenda.toLongLong(), {}, hoje, QTime(9, 0)))
            qFatal("the booking could not be opened");
        a.janela = std::move(frm);
        a.caixa = Controle<QPlainTextEdit>(a.janela.get(), "mmMaisInformacoes");
        a.recusar = [this, id, salvar](QDialog* janela) {
            outra->Altera("agendamentos", id.toLongLong(), R"({"telefone":"(11) 97777-1111"})");
            salvar(janela);
        };
        break;
    }
    case Janela::CadastroDoAgendamento: {
        auto frm = std::make_unique<TfrmMarcarConsulta>();
        frm->InserirHorariosNoComboBox({"09:00:00", "10:00:00"}, {}, QTime(10, 0));
        // Id 0 opens the free 10:00 slot instead of a stored booking.
        if (!frm->Abrir_Agendamento(0, agenda.toLongLong(), {}, hoje, QTime(10, 0)))
            qFatal("the free slot could not be opened");
        a.janela = std::move(frm);
        // The register page is reached through the new-patient button, and its name box is the one
        // typed into.
        QTest::mouseClick(Controle<QPushButton>(a.janela.get(), "btnNovoPaciente"), Qt::LeftButton);
        a.caixa = Controle<QLineEdit>(a.janela.get(), "edtCadastroNome");
        a.recusar = salvar; // no phone
        break;
    }
    case Janela::AlterarNome: {
        const QString nome = "Odete Fechar " + fixture->tag;
        const QString paciente =
            Rows::Paciente(db).nome(nome).telefoneCelular("(11) 97777-0000").insert();
        const QString id = Rows::Agendamento(db, agenda)
                               .date(hoje.toString("yyyy-MM-dd"))
                               .horario("11:00")
                               .pacienteId(paciente)
                               .pacienteNome(nome)
                               .situacaoAtendimento("Marcado")
                               .insert();
        // The row's current versao, handed to the rename so that the other desk's later change
        // makes it out of date.
        const auto versao = [this](const char* tabela, const QString& linha) {
            return db.scalar(QString("select versao from %1 where id = $1").arg(tabela), {linha})
                .toLongLong();
        };
        a.janela = std::make_unique<TfrmAlterarNomePaciente>(
            TRenomeacao{paciente.toLongLong(), nome, id.toLongLong(), versao("agendamentos", id),
                        versao("pacientes", paciente)});
        a.caixa = Controle<QLineEdit>(a.janela.get(), "edtNovoNome");
        a.recusar = [this, id](QDialog* janela) {
            outra->Altera("agendamentos", id.toLongLong(), R"({"telefone":"(11) 97777-2222"})");
            // Button1 is the rename window's save.
            QTest::mouseClick(Controle<QPushButton>(janela, "Button1"), Qt::LeftButton);
        };
        break;
    }
    case Janela::Cirurgia: {
        const QString id =
            Rows::Cirurgia(db).pacienteNome("Osvaldo Fechar " + fixture->tag).insert();
        auto frm = std::make_unique<TfrmMarcarCirurgiaCompleto>();
        if (!frm->Abrir_Cirurgia(id.toLongLong()))
            qFatal("the surgery could not be opened");
        a.janela = std::move(frm);
        a.caixa = Controle<QLineEdit>(a.janela.get(), "edtMaterial");
        a.recusar = [this, id](QDialog* janela) {
            outra->Altera("cirurgias", id.toLongLong(), R"({"lateralidade":"OE"})");
            QTest::mouseClick(Controle<QPushButton>(janela, "btnSalvar"), Qt::LeftButton);
        };
        break;
    }
    // btnHeader opens the new-user entry; recusar stays empty here, as it does for each window
    // below.
    case Janela::Usuarios:
        a.janela = std::make_unique<TfrmUsers>();
        QTest::mouseClick(Controle<QPushButton>(a.janela.get(), "btnHeader"), Qt::LeftButton);
        a.caixa = Controle<QLineEdit>(a.janela.get(), "edtNovoUsuarioNome");
        break;
    case Janela::PlanosDeSaude:
        a.janela = std::make_unique<TfrmPlanoDeSaude>();
        QTest::mouseClick(Controle<QPushButton>(a.janela.get(), "btnHeader"), Qt::LeftButton);
        a.caixa = Controle<QLineEdit>(a.janela.get(), "edtNovoPlanoNome");
        a.fechar = "btnSalvar";
        break;
    case Janela::Reembolsos:
        a.janela = std::make_unique<TfrmReembolsos>();
        a.caixa = Controle<QLineEdit>(a.janela.get(), "edtDescricao");
        a.fechar = "btnSalvar";
        a.pergunta = PerguntaNaoAdicionados;
        break;
    case Janela::Recebimento:
        // The payment window takes its surgery from these globals, so they are set before the
        // window is built; the authorisation is 0.
        unt_receber_cirurgia::cirurgiaId =
            Rows::Cirurgia(db).pacienteNome("Olga Fechar " + fixture->tag).insert().toInt();
        unt_receber_cirurgia::cirurgiaAutorizacaoId = 0;
        a.janela = std::make_unique<TfrmReceberCirurgia>();
        a.caixa = Controle<QLineEdit>(a.janela.get(), "edtObservacoes");
        a.fechar = "btnSalvar";
        a.pergunta = "O pagamento digitado não foi adicionado. Fechar mesmo assim?";
        break;
    case Janela::Consumo: {
        const QString id =
            Rows::Cirurgia(db).pacienteNome("Orlando Fechar " + fixture->tag).insert();
        auto frm = std::make_unique<TfrmProdutosConsumo>();
        frm->MostrarDados("Orlando Fechar " + fixture->tag,
                          {id.toInt(), "Facoemulsificação", hoje.toString("dd/MM/yyyy")});
        a.janela = std::move(frm);
        a.caixa = Controle<QLineEdit>(a.janela.get(), "edtNumeroSerie");
        a.fechar = "btnSalvar";
        a.pergunta = PerguntaNaoAdicionados;
        break;
    }
    }
    // Each window is shown and exposed before it is returned, because the close box and key clicks
    // need a live window.
    a.janela->show();
    if (!QTest::qWaitForWindowExposed(a.janela.get()))
        qFatal("the window did not show");
    return a;
}

void TestDigitacaoAoFechar::digitacaoNaoSalvaPerguntaAntes_data() {
    // The enums travel as int columns and are cast back in the test.
    QTest::addColumn<int>("janela"); // a Janela
    QTest::addColumn<int>("saida");  // a Saida
    QTest::addColumn<bool>("digitar");
    QTest::addColumn<bool>("recusada"); // a save refused after the typing
    // Whether the window saves what is typed there, so that a save can be refused, and whether
    // it shows "Fechar" (the surgery's page has only its close box and Esc).
    const std::tuple<const char*, Janela, bool, bool> janelas[] = {
        {"cadastro novo", Janela::CadastroNovo, true, true},
        {"cadastro gravado", Janela::CadastroGravado, true, true},
        {"agendamento", Janela::Agendamento, true, true},
        {"cadastro do agendamento", Janela::CadastroDoAgendamento, true, true},
        {"alterar nome", Janela::AlterarNome, true, true},
        {"cirurgia", Janela::Cirurgia, true, false},
        {"usuários", Janela::Usuarios, false, true},
        {"planos de saúde", Janela::PlanosDeSaude, false, true},
        {"reembolsos", Janela::Reembolsos, false, true},
        {"receber pagamentos", Janela::Recebimento, false, true},
        {"consumo de materiais", Janela::Consumo, false, true},
    };
    const std::pair<const char*, Saida> saidas[] = {
        {"Fechar", Saida::Fechar},
        {"botão da janela", Saida::BotaoDaJanela},
        {"Esc", Saida::Esc},
    };
    // Each window gets one row per exit it has, a refused-save row if it saves, and an untyped Esc
    // row. That gives 5 rows for a window with both, 4 for the surgery or a window that doesn't
    // save, and 49 in all.
    for (const auto& [nomeDaJanela, janela, salva, fechar] : janelas) {
        for (const auto& [nomeDaSaida, saida] : saidas)
            if (fechar || saida != Saida::Fechar)
                QTest::addRow("%s, %s", nomeDaJanela, nomeDaSaida)
                    << int(janela) << int(saida) << true << false;
        if (salva)
            QTest::addRow("%s, salvar recusado, %s", nomeDaJanela,
                          fechar ? "Fechar" : "botão da janela")
                << int(janela) << int(fechar ? Saida::Fechar : Saida::BotaoDaJanela) << true
                << true;
        QTest::addRow("%s, nada digitado, Esc", nomeDaJanela)
            << int(janela) << int(Saida::Esc) << false << false;
    }
}

void TestDigitacaoAoFechar::digitacaoNaoSalvaPerguntaAntes() {
    QFETCH(int, janela);
    QFETCH(int, saida);
    QFETCH(bool, digitar);
    QFETCH(bool, recusada);
    const Saida como = Saida(saida);
    Aberta a = Abrir(Janela(janela));
    QDialog* frm = a.janela.get();
    // The text already in the box, such as a stored profession, so the typing is checked as
    // appended to it.
    const QString antes = TextoDa(a.caixa);

    // An untouched window closes at once: no question, no request, and a rejected result.
    if (!digitar) {
        QCOMPARE(Pedidos(*contador,
                         [&] {
                             Sair(frm, a.caixa, como, a.fechar);
                             return true;
                         }),
                 0);
        QCOMPARE(ShownTexts(Dialogs::Kind::Question), QList<QString>{});
        QVERIFY(!frm->isVisible());
        QCOMPARE(frm->result(), int(QDialog::Rejected));
        return;
    }

    // Focus comes first so the keys, Esc included, go where a user's would.
    a.caixa->setFocus();
    QTest::keyClicks(a.caixa, Digitado);
    const QString digitado = TextoDa(a.caixa);
    QCOMPARE(digitado, antes + Digitado);
    // A refused save shows one message and must leave the typing in place, so the window still
    // counts as unsaved.
    if (recusada) {
        a.recusar(frm);
        QCOMPARE(ShownTexts(Dialogs::Kind::Message).size(), 1);
        Dialogs::takeShown();
        QCOMPARE(TextoDa(a.caixa), digitado);
    }

    // "Não", the question's default: the window and the typing stay.
    Dialogs::setNextAnswer(false);
    Sair(frm, a.caixa, como, a.fechar);
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), QList<QString>{a.pergunta});
    Dialogs::takeShown();
    QVERIFY(frm->isVisible());
    QCOMPARE(TextoDa(a.caixa), digitado);

    // "Sim": it closes, writing nothing.
    Dialogs::setNextAnswer(true);
    // "Sim" closes the window with no request sent during the close, and the dialog ends rejected,
    // not accepted.
    QCOMPARE(Pedidos(*contador,
                     [&] {
                         Sair(frm, a.caixa, como, a.fechar);
                         return true;
                     }),
             0);
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), QList<QString>{a.pergunta});
    QVERIFY(!frm->isVisible());
    QCOMPARE(frm->result(), int(QDialog::Rejected));
}

VESMA_TEST_MAIN(TestDigitacaoAoFechar)

} // namespace tst_digitacaoaofechar

#include "tst_digitacaoaofechar.moc"
