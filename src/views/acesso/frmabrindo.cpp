#include "views/acesso/frmabrindo.h"

#include "componentes/kit.h"

#include "core/createlocaldatabase.h"
#include "core/dm.h"
#include "core/getatualizarplanosdesaude.h"
#include "core/getcopiarplanosdesaude.h"
#include "platform/dialogs.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

void TfrmAbrindo::Abrir(QWidget* owner) {
    TfrmAbrindo frmAbrindo(owner);
    frmAbrindo.exec();
}

void TfrmAbrindo::AbrirCopiaCompleta(QWidget* owner) {
    TfrmAbrindo frmAbrindo(owner);
    frmAbrindo.m_copiaDoMenu = true;
    frmAbrindo.exec();
    if (frmAbrindo.m_concluida)
        Dialogs::Message("Banco de dados local atualizado.");
}

TfrmAbrindo::TfrmAbrindo(QWidget* owner) : QDialog(owner) {
    setObjectName("frmAbrindo");
    setWindowTitle("Abrindo...");
    setFixedSize(718, 418);
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());

    lblMsg = NovoRotulo(this, nullptr);
    lblMsg->setObjectName("lblMsg");
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    QFont fonte = lblMsg->font();
    fonte.setPixelSize(30);
    lblMsg->setFont(fonte);

    pbPaginas = new QProgressBar(this);
    pbPaginas->setObjectName("pbPaginas");
    pbPaginas->setFormat("Páginas: %v de %m");
    pbPaginas->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(lblMsg, 1);
    layout->addWidget(pbPaginas);

    FormCreate();
}

void TfrmAbrindo::FormCreate() {
    lblMsg->setText("Abrindo banco de dados local");
}

void TfrmAbrindo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_ativado)
        return;
    m_ativado = true;
    // After the window is on screen, so that the user sees it while the steps run.
    QTimer::singleShot(0, this, &TfrmAbrindo::FormActivate);
}

void TfrmAbrindo::FormActivate() {
    try {
        // The file first, so that the health-plan register finds its tables (empty, not a bare
        // file) even when the back end is out of reach and the plans do not come.
        const bool criado = CreateLocalDataBase();
        if (criado || m_copiaDoMenu) {
            if (!m_copiaDoMenu)
                dm::DM->Get_PlanosDeSaude_DM();
            m_concluida = CopiaCompleta();
        } else {
            m_concluida = Atualizacao();
        }
    } catch (const std::exception& erro) {
        // A statement the file refused or a back end out of reach: the step has left its table
        // as it was, and the window does not wait for the user.
        Dialogs::Error(QString::fromUtf8(erro.what()));
    }
    accept();
}

void TfrmAbrindo::Mostrar(const QString& texto) {
    lblMsg->setText(texto);
    repaint();
}

void TfrmAbrindo::MostrarPaginas(int feitas, int total) {
    pbPaginas->setMaximum(total);
    pbPaginas->setValue(feitas);
    pbPaginas->show();
    repaint();
}

bool TfrmAbrindo::CopiaCompleta() {
    const auto paginas = [this](int feitas, int total) { MostrarPaginas(feitas, total); };
    Mostrar("Verificando banco de dados");
    Mostrar("Copiando banco de dados dos Planos de Saúde");
    if (!Get_Copiar_PlanosDeSaude_ParaLocal())
        return false;
    Mostrar("Copiando banco de dados dos Planos de Saúde e tabelas");
    if (!Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal())
        return false;
    Mostrar("Copiando banco de dados dos procedimentos");
    if (!Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal(paginas))
        return false;
    Mostrar("Verificaçao concluída. ");
    return true;
}

bool TfrmAbrindo::Atualizacao() {
    const auto paginas = [this](int feitas, int total) { MostrarPaginas(feitas, total); };
    Mostrar("Copiando banco de dados dos planos de saúde.");
    // The program's plan list, the plans and price tables (whole every time: one small reply),
    // the changed procedures and their summary go together: one wait for the four. A price table
    // to copy again goes after.
    TLeituraJunta planos = LeituraDosPlanosDeSaude_ComTabelas();
    planos.tratar = [this, copiar = planos.tratar](const RestResponse& r) {
        if (!copiar(r))
            return false;
        Mostrar("Atualizando banco de dados dos procedimentos.");
        return true;
    };
    return Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal(
        paginas, nullptr, {dm::DM->LeituraDosPlanosDeSaude_DM(), planos});
}
