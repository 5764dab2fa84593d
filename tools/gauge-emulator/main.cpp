// gauge-emulator: plays the gauge on a pseudo-terminal. Prints the port path
// to open on its first line of output, then runs until interrupted.
#include "gaugeemulator.h"
#include "gaugeframe.h"
#include "pseudoterminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTextStream>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Socket pair for the signals: the handler writes to index 1 and a QSocketNotifier watches index
// 0. Both stay -1 if socketpair fails.
int signalPipe[2] = {-1, -1};

// Does nothing but write one byte, which is async-signal-safe; the quit itself then happens in the
// event loop, once the notifier sees the read end become readable.
void onSignal(int)
{
    const char byte = 1;
    // The result is discarded: if the write fails, no byte arrives and the loop keeps running.
    [[maybe_unused]] const auto ignored = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so that the link is removed.
void quitOnSignals()
{
    // On failure no handler is installed, so SIGINT and SIGTERM keep their default action and end
    // the process without leaving the event loop.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    // Parented to qApp, so the application object must already exist when this runs.
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
    // Handlers are installed only after the notifier is connected, so a byte written by a signal
    // always has a listener.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

// Every error path in main goes through here: a message prefixed with the program name on stderr,
// and exit code 2.
int fail(const QString &text)
{
    QTextStream(stderr) << "gauge-emulator: " << text << '\n';
    return 2;
}
}

// Parses and checks every option before anything is opened, then opens the pseudo-terminal and
// starts the emulator on it. It prints the port path and runs the event loop until a signal or the
// emulator's hang-up ends it.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gauge-emulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays the Merido gauge on a pseudo-terminal. The first line of output is the "
        "port to open, e.g. MERIDO_SERIAL_PORT=<that path> for the serial plug-in."));
    parser.addHelpOption();
    // Defaults are given as strings and converted like user input: with no --rate, "2" becomes 2.0
    // readings a second.
    const QCommandLineOption rate(QStringLiteral("rate"), QStringLiteral("Live readings a second (0: none)."), QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption liveCount(QStringLiteral("live-count"), QStringLiteral("Stop after this many live readings."), QStringLiteral("n"), QStringLiteral("-1"));
    const QCommandLineOption unit(QStringLiteral("unit"), QStringLiteral("um, mil, or switch (ten readings each)."), QStringLiteral("unit"), QStringLiteral("um"));
    const QCommandLineOption basis(QStringLiteral("basis"), QStringLiteral("Measuring basis, 1-8 of A-Z a-z 0-9 -."), QStringLiteral("text"), QStringLiteral("FE"));
    const QCommandLineOption memory(QStringLiteral("memory"), QStringLiteral("Stored readings sent on request."), QStringLiteral("n"), QStringLiteral("300"));
    const QCommandLineOption fault(QStringLiteral("fault"), QStringLiteral("garbage, corrupt, drop or split; repeat for several, used in turn."), QStringLiteral("kind"));
    const QCommandLineOption faultEvery(QStringLiteral("fault-every"), QStringLiteral("Damage one reading line in this many."), QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption hangupAfter(QStringLiteral("hangup-after"), QStringLiteral("Hang up after sending this many stored readings."), QStringLiteral("n"), QStringLiteral("-1"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the readings and faults."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption link(QStringLiteral("link"), QStringLiteral("Also make this symbolic link to the port while running."), QStringLiteral("path"));
    const QCommandLineOption transcript(QStringLiteral("transcript"), QStringLiteral("Write every reading line sent to this file."), QStringLiteral("file"));
    const QCommandLineOption identity(QStringLiteral("identity"), QStringLiteral("The answer to GETID: model,serial,firmware,probe,calibration date (YYYY-MM-DD or empty); none for a gauge that ignores it."), QStringLiteral("fields"));
    parser.addOptions({rate, liveCount, unit, basis, memory, fault, faultEvery, hangupAfter, seed, link, transcript, identity});
    parser.process(app);

    GaugeEmulator::Options options;
    // One flag per numeric conversion, in the order rate, liveCount, memory, faultEvery,
    // hangupAfter, seed. Any false one fails the run, so --seed -3 fails because toUInt rejects
    // it.
    bool ok[6] = {};
    options.rate = parser.value(rate).toDouble(&ok[0]);
    options.liveCount = parser.value(liveCount).toInt(&ok[1]);
    options.memory = parser.value(memory).toInt(&ok[2]);
    options.faultEvery = parser.value(faultEvery).toInt(&ok[3]);
    options.hangupAfter = parser.value(hangupAfter).toInt(&ok[4]);
    options.seed = parser.value(seed).toUInt(&ok[5]);
    if (std::find(std::begin(ok), std::end(ok), false) != std::end(ok))
        return fail(QStringLiteral("a numeric option is not a number"));
    // Only rate and memory are range-checked; the other numbers are passed on as any int.
    if (options.rate < 0 || options.rate > 1000 || options.memory < 0 || options.memory > 1000000)
        return fail(QStringLiteral("--rate must be 0 to 1000, --memory 0 to 1000000"));
    options.unit = parser.value(unit);
    if (!QStringList{QStringLiteral("um"), QStringLiteral("mil"), QStringLiteral("switch")}.contains(options.unit))
        return fail(QStringLiteral("--unit must be um, mil or switch"));
    options.basis = parser.value(basis);
    // Anchored, so the whole value must match. "FE" passes, while "", "F E" and a nine-character
    // value fail.
    if (!QRegularExpression(QStringLiteral("^[A-Za-z0-9-]{1,8}$")).match(options.basis).hasMatch())
        return fail(QStringLiteral("--basis must be 1 to 8 of A-Z a-z 0-9 -"));
    // Stays empty when --fault is never given; the kinds keep the given order, and repeats are
    // kept.
    options.faults = parser.values(fault);
    for (const QString &kind : options.faults) {
        if (!QStringList{QStringLiteral("garbage"), QStringLiteral("corrupt"), QStringLiteral("drop"), QStringLiteral("split")}.contains(kind))
            return fail(QStringLiteral("unknown fault %1").arg(kind));
    }
    options.transcript = parser.value(transcript);
    // An exact "none" is tested before isSet and gives a default-constructed GaugeIdentity.
    // Without --identity, options.identity keeps the value Options starts with.
    if (parser.value(identity) == QLatin1String("none")) {
        options.identity = GaugeIdentity();
    } else if (parser.isSet(identity)) {
        // Read as the computer would read the answer.
        const QByteArray answer = GaugeFrame::frame("ID," + parser.value(identity).toLatin1()).trimmed();
        // The value is checked by the reader that parses the gauge's own lines, so its rules on
        // names and the date apply. Only a line parsed as Identity is accepted, and its parsed
        // fields are what the emulator answers with.
        const GaugeLine line = GaugeLineReader::parse(answer.constData(), answer.constData() + answer.size());
        if (line.type != GaugeLine::Identity)
            return fail(QStringLiteral("--identity must be model,serial,firmware,probe,date: names of 1 to 16 "
                                       "characters (the probe may be empty), the date YYYY-MM-DD or empty"));
        options.identity = line.identity;
    }

    // The terminal is opened before the emulator is built on it; on failure its message comes back
    // in error.
    PseudoTerminal terminal;
    QString error;
    if (!terminal.open(parser.value(link), &error))
        return fail(error);
    GaugeEmulator emulator(options, &terminal);
    if (!emulator.start(&error))
        return fail(error);
    // A hang-up by the emulator ends the event loop, just as the signals do.
    QObject::connect(&emulator, &GaugeEmulator::hungUp, &app, &QCoreApplication::quit);
    quitOnSignals();

    // The slave path is the only line main writes to stdout, flushed by endl, so a script can read
    // the port at once; the hint goes to stderr.
    QTextStream(stdout) << terminal.slavePath() << Qt::endl;
    // With --link the hint names the link, not the slave path.
    QTextStream(stderr) << "gauge-emulator: run the application with MERIDO_SERIAL_PORT="
                        << (parser.isSet(link) ? parser.value(link) : terminal.slavePath())
                        << "; Ctrl+C ends.\n";
    return app.exec();
}
