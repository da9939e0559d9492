#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <QList>
#include <QSize>
#include <QTimer>

// An in-process stand-in for a device's serial shell. The link writes command bytes into
// it as into a serial port and reads back the same reply forms a real device sends.
// All live instances know each other, so one started as a generator can feed the
// spectrum of another that is wired to it.
//
// The state members are public so the link and tests can read them; the link applies
// port-name options through the setters below, which bound untrusted values.
class SimTransport : public QIODevice {
    Q_OBJECT

public:
    // How the other live instances reach this one's input.
    enum Wiring { NotWired = 0, Through = 1, LowPass = 2, Mixer = 3 };

    // model 0: basic edition (320 x 240), model 1: higher edition (480 x 320).
    SimTransport(int model, QObject* parent);
    ~SimTransport() override;

    bool isSequential() const override;
    qint64 bytesAvailable() const override;

    // Port-name options, applied after construction and before open.
    void setOldFirmware(bool on) { oldFirmware = on; }
    void setCtcssCapable(bool on) { ctcssCapable = on; }
    void setCtcssOn(bool on) { ctcssOn = on; }
    void setExtGainDb(double db); // bounded to -100 ... +100 dB
    void setWiring(int how);      // one of Wiring; other values leave it unwired
    void setMixerLoHz(double hz); // bounded to 0 ... 100 GHz, also sets Mixer wiring
    void setPpb(double partsPerBillion);
    void startGenerator(); // start as a running CW generator (":gen")

    // A touch on the simulated device's own screen.
    void simTouch();

    // The RLE8 capture of the whole framebuffer: 32 palette slots in order of first
    // appearance, later new colours shown as slot 0.
    QByteArray captureRle() const;
    // PackBits coding of index bytes, as the device writes it (never the no-op -128).
    static QByteArray encodeRle8(const QByteArray& indices);

    // Simulated level in dBm at a frequency, as this instance's input sees it.
    double levelAt(double frequencyHz, double rbwHz) const;

    // Every live instance, in construction order.
    static QList<SimTransport*> instances;

    int wiring = NotWired;
    double mixerLoHz = 0;
    double pointsPerSecond = 20000.0;
    int abortAfterMs = 5000;
    bool rleCapture = false;
    double ppb = 0;
    bool ctcssOn = false;
    bool ctcssCapable = true;
    bool oldFirmware = false;
    int model = 1;
    QByteArray input;
    QByteArray output;
    QByteArray line;
    bool readyReadQueued = false;
    qint64 startHz = 0;
    qint64 stopHz = 0;
    int points = 450;
    double rbwKhz = 0; // 0 = automatic
    int attenDb = -1;  // -1 = automatic
    bool lna = false;
    bool paused = false;
    bool outputMode = false;
    bool highMode = false;
    bool rfOn = false;
    bool mixerPath = true;
    bool sweeping = false;
    double levelDbm = -18.5;
    double extGainDb = 0;
    double levelChange = 0;
    double sweepTimeS = 2.0;
    QByteArray modulation = "off";
    int modFreqHz = 1000;
    int amDepth = 80;
    int fmDeviationHz = 3000;
    double burstPeriodS = 0.001;
    double burstOnTimeS = 0.0001;
    int burstCount = 0;
    QElapsedTimer stallClock;
    bool stalled = false;
    bool uiOff = false;
    QByteArray uiText;
    qint64 scanStartHz = 0;
    qint64 scanStopHz = 0;
    int scanPoints = 0;
    int scanSent = 0;
    bool scanning = false;
    QTimer scanTimer;
    QElapsedTimer scanClock;
    int sweepCount = 0;
    QSize screen;
    QByteArray framebuffer; // RGB565, high byte first, row by row
    QTimer refreshTimer;
    int refreshCount = 0;
    bool rleRefresh = false;

signals:
    // "reset dfu" arrived: the analyser restarts into its DFU bootloader.
    void restartedIntoDfu();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    using Words = QList<QByteArray>;

    void reply(const QByteArray& bytes);
    void processInput();
    void execute(const QByteArray& commandLine);

    // Shell commands, one group per file.
    QByteArray versionText() const;
    void executeInfo();
    void executeHelp();
    void executeUi(const Words& words, const QByteArray& commandLine);
    void executeSweep(const Words& words);
    void executeAttenuate(const Words& words);
    void executeMode(const Words& words);
    bool stallsOn(const QByteArray& command);

    // Spectrum and sweep stream.
    bool startScan(const Words& words);
    void scanTick();
    void endScan(const QByteArray& tail);
    qint16 rawSample(int index, double frequencyHz, double rbwHz) const;
    double zeroLevel() const;
    double floorReferenceDb() const;

    // Generator.
    void setMode(bool outputOn, bool high);
    bool executeGenerator(const Words& words);
    void executeModulation(const Words& words);
    QByteArray modulationUsage() const;
    QList<QByteArray> modulationNames() const;

    // Screen.
    void drawTestPicture();
    void executeCapture(const Words& words);
    void executeRefresh(const Words& words);
    void executeTouch(const Words& words);
    void drawRect(bool solid, int x, int y, int w, int h, quint16 colour);
    // The "rle8" form of a painted rectangle, or nothing when raw colours are shorter.
    static QByteArray rle8Payload(const QByteArray& pixels);
    void scrollRect(int x, int y, int w, int h);
    void refreshTick();
};
