// The desktop front end, offscreen: the login dialog's keys, selection,
// masking and close box; the windows' places and captions; the message
// boxes and the folder prompt; and a whole run answered as an operator would.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <deque>
#include <functional>
#include <pwd.h>
#include <unistd.h>


#include "commun/secret.h"
#include "frontends/qt/boite_saisie.h"
#include "frontends/qt/dialogue_connexion.h"
#include "frontends/qt/fenetre_maj.h"
#include "frontends/qt/fenetres_qt.h"
#include "platform/posix/systeme_posix.h"
#include "run/messages.h"
#include "support/faux_composant.h"
#include "support/memoire.h"
#include "support/partage_temporaire.h"
#include "ui/frm_connexion.h"
#include "ui/avancement.h"
#include "ui/frm_maj.h"

using namespace maj;

namespace {

// Waits end as soon as the window is there; their limit (ms) only guards
// against a hang, well within the test's own time limit.
constexpr int LimiteAttente = 120'000;

// Answers each modal box as it appears, from a queue of actions; a box with
// no action left is cancelled and noted, so that a wrong run ends.
class Operateur {
public:
    using Action = std::function<void(QWidget*)>;

    // The timer ticks every 10 ms for as long as this object lives, and it keeps ticking inside
    // the nested event loop that a modal box runs. That is how each action reaches a box while the
    // code under test is still blocked waiting on it. The object must therefore exist before the
    // run opens its first box.
    Operateur() {
        minuterie_.setInterval(10);
        QObject::connect(&minuterie_, &QTimer::timeout, [this] { Servir(); });
        minuterie_.start();
    }
    // Actions are used in the order the boxes appear, one action per box, whatever kind of box it
    // turns out to be.
    void Puis(Action action) { actions_.push_back(std::move(action)); }
    // Tests check this after the run to prove that every box they queued an action for did appear.
    bool Epuise() const { return actions_.empty(); }
    // Holds the object names of the boxes that appeared after the queue ran out; each of those
    // boxes was cancelled.
    QStringList inattendues;

private:
    // The "servie" property marks a box as handled, so later ticks while the same box is still
    // open do not hand it a second action or cancel it.
    void Servir() {
        QWidget* boite = QApplication::activeModalWidget();
        if (!boite || boite->property("servie").toBool()) return;
        boite->setProperty("servie", true);
        if (actions_.empty()) {
            inattendues << boite->objectName();
            // The login dialog is cancelled through its own Cmd_Annuler button, so it takes the
            // same path an operator's click would; any other dialog is rejected.
            if (auto* annuler = boite->findChild<QPushButton*>("Cmd_Annuler")) annuler->click();
            else if (auto* dialogue = qobject_cast<QDialog*>(boite)) dialogue->reject();
            return;
        }
        // The action leaves the queue before it runs. An action that opens a further modal box
        // starts a nested loop in which Servir runs again, and that call must already find the
        // next action at the front.
        Action action = std::move(actions_.front());
        actions_.pop_front();
        action(boite);
    }

    QTimer minuterie_;
    std::deque<Action> actions_;
};

template <class T>
T* Enfant(QWidget* parent, const char* nom) {
    // qFatal aborts the whole test program, so callers can use the result without checking for
    // null.
    T* enfant = parent->findChild<T*>(nom);
    if (!enfant) qFatal("missing %s", nom);
    return enfant;
}

QString NomSysteme() {
    // This is the login name of the effective user, or empty when the password database has no
    // entry; the login dialog is expected to come pre-filled with it.
    const passwd* entree = ::getpwuid(::geteuid());
    return entree ? QString::fromUtf8(entree->pw_name) : QString();
}

// What a message box showed.
struct MessageVu {
    // Holds what a message box showed; boutons counts its buttons, so a bare Ok box gives 1.
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    QString titre, texte;
    int boutons = 0;
    Qt::TextFormat format = Qt::AutoText;
};

Operateur::Action LireEtFermerMessage(MessageVu& vu) {
    // `vu` is captured by reference, so it must outlive the run that shows the box.
    return [&vu](QWidget* boite) {
        auto* message = qobject_cast<QMessageBox*>(boite);
        if (!message) {
            // When the box is not a message box, its object name is kept in titre, so the
            // comparison that follows fails with a readable value, and the box is rejected.
            vu.titre = "not a message box: " + boite->objectName();
            qobject_cast<QDialog*>(boite)->reject();
            return;
        }
        // Everything is read before the Ok click, because the click closes the box.
        vu = {message->icon(), message->windowTitle(), message->text(),
              static_cast<int>(message->buttons().size()), message->textFormat()};
        // Ok is clicked, as an operator would close it.
        message->button(QMessageBox::Ok)->click();
    };
}

// Types `texte` into `zone`, one key per character, whatever its script.
void Taper(QWidget* zone, const QString& texte) {
    // Each key event carries key code 0 and the character as its text, so the line edit inserts it
    // whatever the keyboard layout. The loop runs over QChars, so a character beyond 16 bits is
    // sent as its two surrogate halves.
    for (const QChar c : texte) {
        QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        // sendEvent delivers at once, so the text is in the box when Taper returns.
        QApplication::sendEvent(zone, &appui);
        QApplication::sendEvent(zone, &relache);
    }
}

// The expected pixels of a place in twips, at the test screen's resolution.
int Px(int twips, int dpi) { return (twips * dpi + 720) / 1440; }

}  // namespace

// QTEST_MAIN runs these private slots in declaration order; each `_data` slot fills the rows for
// the slot of the same name.
class FenetresQtTest : public QObject {
    Q_OBJECT

private slots:
    // Tests close windows, both through the close box and at the end of a run; without this, the
    // first closed window would end the application before the later tests run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void Frm_MAJ_PlaceEtTextes();
    void Frm_MAJ_BarreEtEtatSousLabel1();
    void Frm_MAJ_Progression_data();
    void Frm_MAJ_Progression();
    void Frm_MAJ_ProgressionPendantUnRun();
    void Frm_Connexion_PlaceEtTextes();
    void Frm_Connexion_OrdreTabulation();
    void ToucheDepuisChaqueZone_data();
    void ToucheDepuisChaqueZone();
    void NomPreRempliEntierementSelectionne_data();
    void NomPreRempliEntierementSelectionne();
    void MotPasseMasqueEtGardeTelQuel();
    void MotPasseNulPartAilleursEnMemoire();
    void CaseFermetureNeChangeRien();
    void Messages_data();
    void Messages();
    void InputBox_data();
    void InputBox();
    void RunComplet();
};

void FenetresQtTest::Frm_MAJ_PlaceEtTextes() {
    qt::FenetreMAJ fenetre;
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre, LimiteAttente));
    // Every expected pixel value below comes from these logical resolutions, so the checks hold at
    // any DPI the test is started with.
    const int dx = fenetre.logicalDpiX(), dy = fenetre.logicalDpiY();
    // The resolution the test was started for (ctest runs it at two).
    if (qEnvironmentVariableIsSet("MAJ_DPI_ATTENDU")) QCOMPARE(dx, qEnvironmentVariableIntValue("MAJ_DPI_ATTENDU"));

    QCOMPARE(fenetre.windowTitle(), QString("Mise à niveau"));
    // The position is the window's own, frame included; the size is the client area's.
    QCOMPARE(fenetre.frameGeometry().topLeft(), QPoint(Px(7830, dx), Px(6525, dy)));
    // At 96 dpi, 3075 → (295200 + 720) / 1440 → 205 and 1545 → 103, which are the figures in the
    // next line.
    QCOMPARE(fenetre.size(), QSize(Px(3075, dx), Px(1545, dy)));
    // These fixed rectangles at 96 and 144 dpi check Px itself, not only the window against it.
    if (dx == 96) QCOMPARE(QRect(fenetre.frameGeometry().topLeft(), fenetre.size()), QRect(522, 435, 205, 103));
    if (dx == 144) QCOMPARE(QRect(fenetre.frameGeometry().topLeft(), fenetre.size()), QRect(783, 653, 308, 155));

    auto* label = Enfant<QLabel>(&fenetre, "Label1");
    QCOMPARE(label->text(), QString("Mise à niveau en cours..."));
    QCOMPARE(label->pos(), QPoint(Px(480, dx), Px(600, dy)));
    // The label has no fixed width; it takes exactly the size of its text.
    QCOMPARE(label->size(), label->sizeHint());  // sized to its text
    QCOMPARE(label->font().family(), QString("MS Sans Serif"));
    QCOMPARE(label->font().pointSizeF(), 9.75);
    QCOMPARE(label->font().weight(), QFont::Normal);
}

// Beneath Label1, within the client area (the window keeps its size): the
// bar and one line of status, empty until the run tells where it is.
void FenetresQtTest::Frm_MAJ_BarreEtEtatSousLabel1() {
    qt::FenetreMAJ fenetre;
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    const int dx = fenetre.logicalDpiX(), dy = fenetre.logicalDpiY();
    // Converts left, top, width and height from twips into a pixel rectangle at this window's
    // resolution.
    const auto place = [&](int g, int h, int l, int t) { return QRect(Px(g, dx), Px(h, dy), Px(l, dx), Px(t, dy)); };

    auto* barre = Enfant<QProgressBar>(&fenetre, "Barre");
    auto* etat = Enfant<QLabel>(&fenetre, "Etat");
    QCOMPARE(barre->geometry(), place(120, 930, 2835, 210));
    QCOMPARE(etat->geometry(), place(120, 1230, 2835, 240));
    // At 96 dpi: 120 → 8, 930 → 62, 2835 → 189, 210 → 14, each rounded as in Px.
    if (dx == 96) QCOMPARE(barre->geometry(), QRect(8, 62, 189, 14));
    if (dx == 96) QCOMPARE(etat->geometry(), QRect(8, 82, 189, 16));
    QVERIFY(Enfant<QLabel>(&fenetre, "Label1")->geometry().bottom() < barre->geometry().top());
    QVERIFY(fenetre.rect().contains(etat->geometry()));
    QCOMPARE(fenetre.size(), QSize(Px(3075, dx), Px(1545, dy)));

    QCOMPARE(barre->minimum(), 0);
    // The range is 0 to 1000, so the bar's value is the run's progress in thousandths.
    QCOMPARE(barre->maximum(), 1000);
    QCOMPARE(barre->value(), 0);
    QVERIFY(!barre->isTextVisible());
    QCOMPARE(etat->text(), QString());
    // The status is plain text, so a base name taken from the share can never be read as markup.
    QCOMPARE(etat->textFormat(), Qt::PlainText);
    QCOMPARE(etat->font().family(), QString("MS Sans Serif"));
    QCOMPARE(etat->font().pointSizeF(), 8.25);
}

void FenetresQtTest::Frm_MAJ_Progression_data() {
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("bases");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("etape");
    QTest::addColumn<int>("fichier");
    QTest::addColumn<int>("fichiers");
    QTest::addColumn<int>("barre");
    QTest::addColumn<QString>("etat");
    // The first base's opening starts the bar at 0, and the last base's check in the "check" row
    // fills it to 1000.
    QTest::newRow("opening") << 1 << 3 << "BASE1" << int(Etape::Ouverture) << 0 << 0 << 0
                             << "Base 1/3, ouverture : BASE1";
    QTest::newRow("copy") << 2 << 3 << "BASE2" << int(Etape::Copie) << 4 << 20 << 380
                          << "Base 2/3, copie 4/20 : BASE2";
    QTest::newRow("check") << 30 << 30 << "B30" << int(Etape::Verification) << 1 << 1 << 1000
                           << "Base 30/30, vérification : B30";
    // Never markup; its control characters show.
    QTest::newRow("markup and controls") << 1 << 1 << "<i>\x1b\t" << int(Etape::Dossier) << 0 << 0 << 0
                                         << "Base 1/1, localisation : <i>^[^I";
}

// Read back: the bar's position and the status's text, painted before the
// run goes on; input is left for the run's next service of the windows.
void FenetresQtTest::Frm_MAJ_Progression() {
    QFETCH(int, base);
    QFETCH(int, bases);
    QFETCH(QString, nom);
    QFETCH(int, etape);
    QFETCH(int, fichier);
    QFETCH(int, fichiers);
    QFETCH(int, barre);
    QFETCH(QString, etat);

    qt::FenetreMAJ fenetre;
    qt::FenetresQt fenetres(fenetre);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    bool servi = false;
    // A zero-delay timer fires only once the event loop runs, so `servi` tells whether Progression
    // processed events.
    QTimer::singleShot(0, &fenetre, [&] { servi = true; });

    fenetres.Progression(Avancement{base, bases, nom.toStdString(), static_cast<Etape>(etape),
                                    static_cast<std::size_t>(fichier), static_cast<std::size_t>(fichiers)});

    // Progression must repaint without serving the event loop; the queued callback is still
    // waiting.
    QVERIFY(!servi);
    QCOMPARE(Enfant<QProgressBar>(&fenetre, "Barre")->value(), barre);
    QCOMPARE(Enfant<QLabel>(&fenetre, "Etat")->text(), etat);
}

// A run through the fake component: what Frm_MAJ shows at each step, read
// where the run calls the component (no window service there) and wherever
// the run serves the windows (the copy's wait).
void FenetresQtTest::Frm_MAJ_ProgressionPendantUnRun() {
    // The name is too long for the status line, so the window has to shorten it.
    const std::string longue = "UNE BASE AU NOM BIEN TROP LONG POUR UNE LIGNE";
    test::DossierTemporaire dossier;
    // BASES.TXT lists the two bases on CRLF lines. patch.sql is the update file to copy, and each
    // base gets its own INSTALLMAJ folder to receive it.
    dossier.Ecrire("partage/BASES.TXT", "A\r\n" + longue + "\r\n");
    dossier.Ecrire("programme/INSTALLMAJ/patch.sql", "-- 733\n");
    for (const std::string& base : {std::string("A"), longue}) dossier.CreerDossier("bases/" + base + "/INSTALLMAJ");
    posix::SystemePosix systeme(dossier.Natif("partage"), dossier.Natif("programme"));
    test::Appels journal;
    test::FauxComposant composant(journal);

    // What the window shows once the run is at its first base, each time it
    // changes: the bar, the status, and whether the status fits its line.
    QStringList vus;
    QStringList horsLigne;
    // Takes a snapshot of the visible Frm_MAJ. Empty statuses and repeats of the previous snapshot
    // are skipped, so `vus` holds one entry per change, and any status wider than its label is
    // also noted in `horsLigne`.
    const auto voir = [&] {
        for (auto* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != "Frm_MAJ" || !w->isVisible()) continue;
            auto* etat = Enfant<QLabel>(w, "Etat");
            if (etat->text().isEmpty()) continue;
            const QString vu = QString::number(Enfant<QProgressBar>(w, "Barre")->value()) + " " + etat->text();
            if (!vus.isEmpty() && vus.back() == vu) continue;
            vus << vu;
            if (etat->fontMetrics().horizontalAdvance(etat->text()) > etat->width()) horsLigne << vu;
        }
    };
    // The comma operator takes the snapshot first and then returns Succes. Each call into the
    // component is a moment when the window is not being served.
    composant.ouverture = [&](const test::Session&, const std::string&) { return voir(), Succes; };
    composant.qui = [&](const std::string& base, int) { return voir(), dossier.Natif("bases/" + base); };
    composant.execution = [&](const std::string&, const std::vector<std::string>&) { return voir(), Succes; };
    composant.lectureMarqueur = [&](const std::string&) { return voir(), Succes; };
    // With a zero interval, this timer fires whenever the run lets the event loop turn, as it does
    // during the copy's wait.
    QTimer service;
    service.setInterval(0);
    QObject::connect(&service, &QTimer::timeout, voir);
    service.start();
    Operateur operateur;
    MessageVu resume;
    // Only the final summary box is expected; it is read and then closed.
    operateur.Puis(LireEtFermerMessage(resume));

    Variable variable;
    QCOMPARE(qt::ExecuterFrmMAJ(systeme, composant, variable), 0);

    const QString L = QString::fromStdString(longue);
    // With two bases, each base spans 500 thousandths of the bar: the update step sits at its
    // midpoint (250 for A, 750 for the long name) and the check at its end (500, 1000).
    const QStringList attendus{
        "0 Base 1/2, ouverture : A",
        "0 Base 1/2, localisation : A",
        "0 Base 1/2, copie 1/1 : A",
        "250 Base 1/2, mise à jour : A",
        "500 Base 1/2, vérification : A",
        "500 Base 2/2, ouverture : " + L,
        "500 Base 2/2, localisation : " + L,
        "500 Base 2/2, copie 1/1 : " + L,
        "750 Base 2/2, mise à jour : " + L,
        "1000 Base 2/2, vérification : " + L,
    };
    QVERIFY2(vus.size() == attendus.size(), qPrintable(vus.join(" | ")));
    // Each shown whole, or cut at its end where the line is full: the long
    // name is cut, never what comes before it.
    for (qsizetype k = 0; k < vus.size(); ++k) {
        const QString& vu = vus[k];
        // A status counts as cut when it ends with an ellipsis (U+2026) and the expected text
        // begins with everything shown before that ellipsis.
        const bool coupe = vu.endsWith(QChar(0x2026)) && attendus[k].startsWith(vu.chopped(1));
        QVERIFY2(vu == attendus[k] || coupe, qPrintable(vu + " for " + attendus[k]));
        // Every status carrying the long name must be cut, and the cut must fall after " : ",
        // inside the name.
        if (attendus[k].endsWith(L)) QVERIFY2(coupe && vu.contains(" : "), qPrintable(vu));
    }
    QVERIFY2(horsLigne.isEmpty(), qPrintable(horsLigne.join(", ")));
}

void FenetresQtTest::Frm_Connexion_PlaceEtTextes() {
    Variable variable;
    Frm_Connexion dialogue(variable);
    // In every test, Form_Load runs before the Qt dialog is built on top of the form, which is how
    // the name and password fields are pre-filled.
    dialogue.Form_Load();
    qt::DialogueConnexion fenetre(dialogue, nullptr);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre, LimiteAttente));
    const int dx = fenetre.logicalDpiX(), dy = fenetre.logicalDpiY();

    QCOMPARE(fenetre.windowTitle(), QString("Identification"));
    // Fixed single border: one size, no maximise or minimise.
    const QSize client(Px(3750, dx), Px(1350, dy));
    QCOMPARE(fenetre.size(), client);
    QCOMPARE(fenetre.minimumSize(), client);
    QCOMPARE(fenetre.maximumSize(), client);
    QVERIFY(!(fenetre.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
    QVERIFY(fenetre.windowFlags() & Qt::WindowCloseButtonHint);
    // Centred on the screen.
    const QPoint centre = fenetre.screen()->availableGeometry().center();
    // A slack of two pixels allows for each axis rounding when the screen's centre is halved.
    QVERIFY2((fenetre.geometry().center() - centre).manhattanLength() <= 2,
             qPrintable(QString("centre %1,%2").arg(fenetre.geometry().center().x()).arg(fenetre.geometry().center().y())));

    struct Controle {
        const char* nom;
        QString texte;
        QRect place;
    };
    const auto place = [&](int g, int h, int l, int t) { return QRect(Px(g, dx), Px(h, dy), Px(l, dx), Px(t, dy)); };
    const Controle controles[] = {
        {"Etq_Utilisateur", "Utilisateur", place(240, 120, 1095, 255)},
        {"Txt_Utilisateur", "", place(1800, 120, 1815, 285)},
        {"Etq_MotPasse", "Mot de Passe", place(240, 480, 975, 255)},
        {"Txt_MotPasse", "", place(1800, 480, 1815, 285)},
        {"Cmd_Ok", "&Ok", place(2040, 840, 735, 375)},
        {"Cmd_Annuler", "A&nnuler", place(2880, 840, 735, 375)},
    };
    // This is the text boxes' left edge, 1800 twips (120 pixels at 96 dpi); no label may reach it.
    const int bordZones = place(1800, 0, 0, 0).left();
    for (const auto& controle : controles) {
        auto* widget = Enfant<QWidget>(&fenetre, controle.nom);
        if (auto* l = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(l->text(), controle.texte);
            // At its place; wider only where this platform's font needs it,
            // and never over its text box.
            QCOMPARE(l->pos(), controle.place.topLeft());
            QCOMPARE(l->height(), controle.place.height());
            // A label may grow to fit its text in this platform's font, but only up to the text
            // boxes' edge, and never below its twips width.
            QVERIFY(l->width() >= controle.place.width());
            QVERIFY(l->width() >= std::min(l->sizeHint().width(), bordZones - l->x()));
            QVERIFY(l->geometry().right() < bordZones);
            continue;
        }
        QCOMPARE(widget->geometry(), controle.place);
        if (auto* b = qobject_cast<QPushButton*>(widget)) QCOMPARE(b->text(), controle.texte);
        if (auto* e = qobject_cast<QLineEdit*>(widget)) QCOMPARE(e->text(), controle.texte);
    }
    // At 96 dpi: 1800 → 120, 120 → 8, 1815 → 121, 285 → 19.
    if (dx == 96) QCOMPARE(Enfant<QWidget>(&fenetre, "Txt_Utilisateur")->geometry(), QRect(120, 8, 121, 19));
    QCOMPARE(Enfant<QLineEdit>(&fenetre, "Txt_MotPasse")->echoMode(), QLineEdit::Password);
    QVERIFY(Enfant<QPushButton>(&fenetre, "Cmd_Ok")->isDefault());
    QCOMPARE(fenetre.focusWidget(), Enfant<QWidget>(&fenetre, "Txt_Utilisateur"));
}

void FenetresQtTest::Frm_Connexion_OrdreTabulation() {
    Variable variable;
    Frm_Connexion dialogue(variable);
    dialogue.Form_Load();
    qt::DialogueConnexion fenetre(dialogue, nullptr);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre, LimiteAttente));

    QStringList ordre{fenetre.focusWidget()->objectName()};
    // Four Tabs from the first field must visit the password, Ok and Annuler, then wrap back to
    // the name.
    for (int k = 0; k < 4; ++k) {
        QTest::keyClick(fenetre.focusWidget(), Qt::Key_Tab);
        ordre << fenetre.focusWidget()->objectName();
    }
    QCOMPARE(ordre, QStringList({"Txt_Utilisateur", "Txt_MotPasse", "Cmd_Ok", "Cmd_Annuler", "Txt_Utilisateur"}));
}

void FenetresQtTest::ToucheDepuisChaqueZone_data() {
    QTest::addColumn<QString>("zone");
    QTest::addColumn<int>("touche");
    QTest::addColumn<bool>("confirme");
    for (const char* zone : {"Txt_Utilisateur", "Txt_MotPasse"}) {
        // Both Enter keys confirm and Escape cancels, from either text box.
        QTest::addRow("Entrée dans %s", zone) << zone << int(Qt::Key_Return) << true;
        QTest::addRow("Entrée du pavé dans %s", zone) << zone << int(Qt::Key_Enter) << true;
        QTest::addRow("Échap dans %s", zone) << zone << int(Qt::Key_Escape) << false;
    }
}

void FenetresQtTest::ToucheDepuisChaqueZone() {
    QFETCH(QString, zone);
    QFETCH(int, touche);
    QFETCH(bool, confirme);

    Variable variable;
    // Values set beforehand show what each outcome leaves behind: confirming takes the new
    // password, cancelling keeps "ancien".
    variable.G_Utilisateur = "alice";
    variable.G_MotPasse = "ancien";
    Frm_Connexion dialogue(variable);
    dialogue.Form_Load();
    qt::DialogueConnexion fenetre(dialogue, nullptr);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre, LimiteAttente));
    Taper(Enfant<QLineEdit>(&fenetre, "Txt_MotPasse"), "neuf");
    auto* focus = Enfant<QLineEdit>(&fenetre, qPrintable(zone));
    focus->setFocus(Qt::OtherFocusReason);

    QTest::keyClick(focus, static_cast<Qt::Key>(touche));

    QVERIFY(dialogue.Ferme());
    QVERIFY(!fenetre.isVisible());
    QCOMPARE(fenetre.result(), confirme ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(variable.G_Annule, !confirme);
    // The name was never typed over, so it stays "alice" whichever key closed the dialog.
    QCOMPARE(variable.G_Utilisateur, std::string("alice"));
    QCOMPARE(variable.G_MotPasse, std::string(confirme ? "neuf" : "ancien"));
}

void FenetresQtTest::NomPreRempliEntierementSelectionne_data() {
    QTest::addColumn<QString>("nom");
    QTest::newRow("ascii") << "administrateur";
    QTest::newRow("accents") << "hélène";
    // The emoji takes two UTF-16 units; the pre-selection must cover both of them.
    QTest::newRow("beyond 16 bits") << QString::fromUtf8("jo\xF0\x9F\x98\x80z");
}

void FenetresQtTest::NomPreRempliEntierementSelectionne() {
    QFETCH(QString, nom);
    Variable variable;
    variable.G_Utilisateur = nom.toStdString();
    Frm_Connexion dialogue(variable);
    dialogue.Form_Load();
    qt::DialogueConnexion fenetre(dialogue, nullptr);
    fenetre.show();
    // The test waits for the window to be active, not merely exposed, before reading the
    // selection.
    QVERIFY(QTest::qWaitForWindowActive(&fenetre, LimiteAttente));

    auto* utilisateur = Enfant<QLineEdit>(&fenetre, "Txt_Utilisateur");
    QCOMPARE(utilisateur->text(), nom);
    QCOMPARE(utilisateur->selectedText(), nom);
    QCOMPARE(utilisateur->selectionStart(), 0);
    // Typing replaces the whole name.
    Taper(utilisateur, "bob");
    QCOMPARE(utilisateur->text(), QString("bob"));
}

void FenetresQtTest::MotPasseMasqueEtGardeTelQuel() {
    Variable variable;
    Frm_Connexion dialogue(variable);
    dialogue.Form_Load();
    qt::DialogueConnexion fenetre(dialogue, nullptr);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre, LimiteAttente));

    auto* motPasse = Enfant<QLineEdit>(&fenetre, "Txt_MotPasse");
    Taper(motPasse, "sé cret&");
    // "sé cret&" is eight QChars, é included, so the box shows eight asterisks.
    QCOMPARE(motPasse->displayText(), QString("********"));
    QTest::mouseClick(Enfant<QPushButton>(&fenetre, "Cmd_Ok"), Qt::LeftButton);
    QCOMPARE(variable.G_MotPasse, std::string("sé cret&"));
    QVERIFY(!variable.G_Annule);
}

// Once passed on to the run, the password typed is nowhere else in the
// program: neither in the box nor in a buffer or register of its
// conversion. Memory is read as the dialog left it, registers included; the
// box's own UTF-16 editing buffers are the toolkit's and are not looked for.
void FenetresQtTest::MotPasseNulPartAilleursEnMemoire() {
    // In read-only data, where the search does not look.
    static constexpr char Secret[] = "Qt-Secr3t-Mot-De-Passe-8153";
    Variable variable;
    test::Registres registres;
    {
        Frm_Connexion dialogue(variable);
        dialogue.Form_Load();
        qt::DialogueConnexion fenetre(dialogue, nullptr);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre, LimiteAttente));
        Taper(Enfant<QLineEdit>(&fenetre, "Txt_MotPasse"), QString::fromLatin1(Secret));
        QTest::mouseClick(Enfant<QPushButton>(&fenetre, "Cmd_Ok"), Qt::LeftButton);
        QVERIFY(dialogue.Ferme());
    }
    registres.Deposer();
    // One occurrence is allowed, the copy handed to the run in G_MotPasse, which the next line
    // confirms.
    QCOMPARE(test::OccurrencesIci(Secret).size(), std::size_t(1));
    QVERIFY(test::MemeSecret(variable.G_MotPasse, Secret));
    // After Oublier clears the run's copy, no occurrence of the secret may be found at all.
    Oublier(variable.G_MotPasse);
    QCOMPARE(test::OccurrencesIci(Secret), std::vector<std::string>{});
}

void FenetresQtTest::CaseFermetureNeChangeRien() {
    Variable variable;
    variable.G_Utilisateur = "alice";
    variable.G_MotPasse = "ancien";
    Frm_Connexion dialogue(variable);
    dialogue.Form_Load();
    qt::DialogueConnexion fenetre(dialogue, nullptr);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre, LimiteAttente));
    Taper(Enfant<QLineEdit>(&fenetre, "Txt_Utilisateur"), "bob");
    Taper(Enfant<QLineEdit>(&fenetre, "Txt_MotPasse"), "neuf");

    // As the window system's close box does.
    fenetre.windowHandle()->close();

    QVERIFY(!fenetre.isVisible());
    // A close box counts neither as Ok nor as Annuler: the form is not marked closed, and the
    // variables keep their earlier values.
    QVERIFY(!dialogue.Ferme());
    QCOMPARE(variable.G_Utilisateur, std::string("alice"));
    QCOMPARE(variable.G_MotPasse, std::string("ancien"));
    QVERIFY(!variable.G_Annule);
}

void FenetresQtTest::Messages_data() {
    QTest::addColumn<int>("genre");
    QTest::addColumn<int>("icone");
    QTest::newRow("critique") << int(GenreMessage::Critique) << int(QMessageBox::Critical);
    QTest::newRow("information") << int(GenreMessage::Information) << int(QMessageBox::Information);
}

void FenetresQtTest::Messages() {
    QFETCH(int, genre);
    QFETCH(int, icone);
    qt::FenetreMAJ fenetre;
    fenetre.show();
    qt::FenetresQt fenetres(fenetre);
    // Shown while Frm_MAJ is disabled, as at an early ending.
    fenetres.ActiverFenetre(false);
    Operateur operateur;
    MessageVu vu;
    bool boiteActive = false;
    operateur.Puis([&](QWidget* boite) {
        boiteActive = boite->isEnabled();
        LireEtFermerMessage(vu)(boite);
    });

    // The text carries markup and a CRLF; it is expected back as plain text with a single LF.
    fenetres.Message(static_cast<GenreMessage>(genre), "Base <b>A</b> : mise à jour.\r\nFin.", "Message TARMELDON");

    QVERIFY(operateur.Epuise());
    QVERIFY(boiteActive);
    QCOMPARE(int(vu.icone), icone);
    QCOMPARE(vu.titre, QString("Message TARMELDON"));
    QCOMPARE(vu.texte, QString("Base <b>A</b> : mise à jour.\nFin."));
    QCOMPARE(vu.format, Qt::PlainText);
    QCOMPARE(vu.boutons, 1);
}

void FenetresQtTest::InputBox_data() {
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QString>("reponse");
    QTest::newRow("OK") << "d:\\clients\\base1" << "OK" << "d:\\clients\\base1";
    QTest::newRow("Entrée") << "/srv/bases/é" << "Entrée" << "/srv/bases/é";
    // Every way out other than OK or Enter, the close box included, returns an empty answer.
    QTest::newRow("Annuler") << "d:\\x" << "Annuler" << "";
    QTest::newRow("Échap") << "d:\\x" << "Échap" << "";
    QTest::newRow("case de fermeture") << "d:\\x" << "fermeture" << "";
}

void FenetresQtTest::InputBox() {
    QFETCH(QString, saisie);
    QFETCH(QString, bouton);
    QFETCH(QString, reponse);
    qt::FenetreMAJ fenetre;
    fenetre.show();
    qt::FenetresQt fenetres(fenetre);
    fenetres.ActiverFenetre(false);
    Operateur operateur;
    QString titre, invite, champInitial;
    bool active = false;
    operateur.Puis([&](QWidget* boite) {
        titre = boite->windowTitle();
        invite = Enfant<QLabel>(boite, "Invite")->text();
        auto* champ = Enfant<QLineEdit>(boite, "Saisie");
        champInitial = champ->text();
        active = boite->isEnabled();
        Taper(champ, saisie);
        if (bouton == "Entrée") QTest::keyClick(champ, Qt::Key_Return);
        else if (bouton == "Échap") QTest::keyClick(champ, Qt::Key_Escape);
        else if (bouton == "fermeture") boite->windowHandle()->close();
        else {
            // The buttons are found by their captions, "OK" or "Annuler", as given in the row.
            for (auto* b : boite->findChildren<QPushButton*>())
                if (b->text() == bouton) QTest::mouseClick(b, Qt::LeftButton);
        }
    });

    const std::string obtenu = fenetres.InputBox(messages::SaisieChemin("BASE1"), "MajServeur");

    QVERIFY(operateur.Epuise());
    QCOMPARE(QString::fromStdString(obtenu), reponse);
    QCOMPARE(titre, QString("MajServeur"));
    QCOMPARE(invite, QString("Saisir le chemin de la base BASE1.\n(ex:D:\\BASESCLIENTS\\BASEAFA)"));
    QCOMPARE(champInitial, QString());
    QVERIFY(active);
}

// Two bases: the server knows A's folder but not B's, so B's folder is asked for. The default
// login is refused, then "mauvais" is refused, then "s3cret" is accepted.
void FenetresQtTest::RunComplet() {
    test::DossierTemporaire dossier;
    dossier.Ecrire("partage/BASES.TXT", "A\r\nB\r\n");
    dossier.Ecrire("programme/INSTALLMAJ/patch.sql", "-- 733\n");
    dossier.CreerDossier("bases/A/INSTALLMAJ");
    dossier.CreerDossier("bases/B/INSTALLMAJ");
    posix::SystemePosix systeme(dossier.Natif("partage"), dossier.Natif("programme"));
    test::Appels journal;
    test::FauxComposant composant(journal);

    // While the default login is tried: the window shows, disabled, under
    // the hourglass, and its close box is refused.
    struct {
        bool vue = false, visible = false, active = true, sablier = false, resteOuverte = false;
        QString texte;
    } pendant;
    // Only the first login attempt inspects Frm_MAJ and tries its close box; the window must stay
    // open.
    composant.connexion = [&](const test::Session& session) {
        if (!pendant.vue) {
            pendant.vue = true;
            QWidget* frm = nullptr;
            for (auto* w : QApplication::topLevelWidgets())
                if (w->objectName() == "Frm_MAJ") frm = w;
            if (frm) {
                pendant.visible = frm->isVisible();
                pendant.active = frm->isEnabled();
                pendant.texte = Enfant<QLabel>(frm, "Label1")->text();
                frm->windowHandle()->close();
                pendant.resteOuverte = frm->isVisible();
            }
            pendant.sablier = QApplication::overrideCursor() &&
                              QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        }
        // Only dupont / s3cret is accepted, so both the default login and the first typed one are
        // refused.
        return session.utilisateur == "dupont" && session.motPasse == "s3cret" ? Succes
                                                                               : dba::DBA_E_LOGIN_DENIED;
    };
    composant.qui = [&](const std::string& base, int) {
        return base == "B" ? std::string() : dossier.Natif("bases/" + base);
    };

    Operateur operateur;
    struct Dialogue {
        QString objet, nom, selection, motPasse;
        bool sablier = true, frmActive = false;
    };
    Dialogue premier, second;
    // Returns false for any box that is not the login dialog; the action then rejects that box,
    // and the checks that follow will fail.
    const auto lire = [](QWidget* boite, Dialogue& vu) {
        vu.objet = boite->objectName();
        auto* nom = boite->findChild<QLineEdit*>("Txt_Utilisateur");
        auto* motPasse = boite->findChild<QLineEdit*>("Txt_MotPasse");
        if (!nom || !motPasse) return false;
        vu.nom = nom->text();
        vu.selection = nom->selectedText();
        vu.motPasse = motPasse->text();
        vu.sablier = QApplication::overrideCursor() != nullptr;
        vu.frmActive = boite->parentWidget() && boite->parentWidget()->isEnabled();
        return true;
    };
    operateur.Puis([&](QWidget* boite) {
        // reject() returns void, so `return` both rejects the box and leaves the action.
        if (!lire(boite, premier)) return qobject_cast<QDialog*>(boite)->reject();
        // Types a name over the selected one, goes to the password, confirms with Enter.
        Taper(boite->focusWidget(), "dupont");
        QTest::keyClick(boite->focusWidget(), Qt::Key_Tab);
        Taper(boite->focusWidget(), "mauvais");
        QTest::keyClick(boite->focusWidget(), Qt::Key_Return);
    });
    operateur.Puis([&](QWidget* boite) {
        if (!lire(boite, second)) return qobject_cast<QDialog*>(boite)->reject();
        Taper(Enfant<QLineEdit>(boite, "Txt_MotPasse"), "s3cret");
        QTest::mouseClick(Enfant<QPushButton>(boite, "Cmd_Ok"), Qt::LeftButton);
    });
    QString invite;
    operateur.Puis([&](QWidget* boite) {
        auto* champ = boite->findChild<QLineEdit*>("Saisie");
        if (!champ) return qobject_cast<QDialog*>(boite)->reject();
        invite = Enfant<QLabel>(boite, "Invite")->text();
        Taper(champ, QString::fromStdString(dossier.Natif("bases/B")));
        QTest::keyClick(champ, Qt::Key_Return);
    });
    MessageVu resume;
    operateur.Puis(LireEtFermerMessage(resume));

    Variable variable;
    const int code = qt::ExecuterFrmMAJ(systeme, composant, variable);

    QVERIFY2(operateur.inattendues.isEmpty(), qPrintable(operateur.inattendues.join(", ")));
    QVERIFY(operateur.Epuise());
    QCOMPARE(code, 0);

    QVERIFY(pendant.vue);
    QVERIFY(pendant.visible);
    QVERIFY(!pendant.active);
    QVERIFY(pendant.sablier);
    QVERIFY(pendant.resteOuverte);
    QCOMPARE(pendant.texte, QString("Mise à niveau en cours..."));

    QCOMPARE(premier.objet, QString("Frm_Connexion"));
    QCOMPARE(premier.nom, NomSysteme());
    QCOMPARE(premier.selection, NomSysteme());
    QCOMPARE(premier.motPasse, QString());
    // The hourglass of the default login has to be gone by the time the dialog shows.
    QVERIFY(!premier.sablier);  // the default pointer is back for the dialog
    QVERIFY(premier.frmActive);
    QCOMPARE(second.nom, QString("dupont"));
    // The second dialog keeps the typed name, but its password field starts empty.
    QCOMPARE(second.motPasse, QString());

    QCOMPARE(invite, QString("Saisir le chemin de la base B.\n(ex:D:\\BASESCLIENTS\\BASEAFA)"));
    QCOMPARE(resume.icone, QMessageBox::Information);
    QCOMPARE(resume.titre, QString("Message TARMELDON"));
    // The summary lists each base with its outcome after a blank line; CRLFs have become LFs in
    // the box.
    QCOMPARE(resume.texte, QString("Mise à jour du serveur terminée avec succès.\n\n"
                                   "Base A : mise à jour.\nBase B : mise à jour.\n"));

    const auto connexions = journal.Filtrer({"Connect"});
    QVERIFY(!connexions.empty());
    // The last login recorded by the fake component must be the accepted dupont / s3cret.
    QVERIFY(connexions.back().rfind("Connect dupont/s3cret", 0) == 0);
    // The update's file reached both folders, through real copy commands.
    QVERIFY(dossier.Lire("bases/A/INSTALLMAJ/patch.sql").has_value());
    QVERIFY(dossier.Lire("bases/B/INSTALLMAJ/patch.sql").has_value());
    // The run closed the window and gave back the pointer.
    for (auto* w : QApplication::topLevelWidgets()) QVERIFY(!w->isVisible());
    // No override cursor may be left on the stack after the run.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// QTEST_MAIN builds the QApplication these tests need and runs every slot of FenetresQtTest.
QTEST_MAIN(FenetresQtTest)
#include "qt_test.moc"
