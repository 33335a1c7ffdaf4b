#include "desktop/safe_address.h"

#include <QUrl>
#include <QtTest>

class TestSafeAddress : public QObject {
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
};

namespace {
QString OfLength(int length)
{
    const QString start = QStringLiteral("https://x.example/");
    return start + QString(length - start.size(), QLatin1Char('a'));
}
}  // namespace

void TestSafeAddress::accepted_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("normalised");

    QTest::newRow("https") << "https://www.zamolin.example/prg/a.zip"
                           << "https://www.zamolin.example/prg/a.zip";
    QTest::newRow("http with query and fragment") << "http://x.example/d?id=5&l=hu#top"
                                                  << "http://x.example/d?id=5&l=hu#top";
    QTest::newRow("upper-case scheme and host") << "HTTPS://X.Example/Path"
                                                << "https://x.example/Path";
    QTest::newRow("port") << "https://x.example:8443/"
                          << "https://x.example:8443/";
    QTest::newRow("accented path") << "https://x.example/jegyzet-ő"
                                   << "https://x.example/jegyzet-%C5%91";
    QTest::newRow("accented host") << "https://bücher.example/"
                                   << "https://xn--bcher-kva.example/";
    QTest::newRow("stray percent") << "https://x.example/100%"
                                   << "https://x.example/100%25";
    QTest::newRow("2048 characters") << OfLength(2048) << OfLength(2048);
}

void TestSafeAddress::accepted()
{
    QFETCH(QString, address);
    QFETCH(QString, normalised);
    QUrl url;
    QVERIFY(IsSafeCatalogueAddress(address, &url));
    QCOMPARE(url.toString(QUrl::FullyEncoded), normalised);
}

void TestSafeAddress::refused_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("empty") << "";
    QTest::newRow("ftp") << "ftp://x.example/a.zip";
    QTest::newRow("javascript") << "javascript:alert(1)";
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("mailto") << "mailto:info@zamolin.example";
    QTest::newRow("no scheme") << "www.zamolin.example/a.zip";
    QTest::newRow("scheme-relative") << "//x.example/a.zip";
    QTest::newRow("no host") << "https:///a.zip";
    QTest::newRow("no slashes") << "https:x.example";
    QTest::newRow("bad port") << "https://x.example:99999/";
    QTest::newRow("user and password") << "https://user:pass@x.example/";
    QTest::newRow("user name") << "https://www.zamolin.example@evil.example/";
    QTest::newRow("empty user part") << "https://@x.example/";
    QTest::newRow("blank inside") << "https://x.example/a b";
    QTest::newRow("leading blank") << " https://x.example/";
    QTest::newRow("trailing line break") << "https://x.example/\r\n";
    QTest::newRow("tab") << "https://x.example/\ta";
    QTest::newRow("no-break space") << QStringLiteral("https://x.example/a\u00A0b");
    QTest::newRow("control character") << "https://x.example/\x01";
    QTest::newRow("delete") << "https://x.example/\x7F";
    QTest::newRow("C1 control") << QStringLiteral("https://x.example/\u0085");
    QTest::newRow("direction override") << QStringLiteral("https://x.example/\u202Eexe.txt");
    QTest::newRow("2049 characters") << OfLength(2049);
}

void TestSafeAddress::refused()
{
    QFETCH(QString, address);
    QUrl url(QStringLiteral("https://untouched.example/"));
    QVERIFY(!IsSafeCatalogueAddress(address, &url));
    QCOMPARE(url, QUrl(QStringLiteral("https://untouched.example/")));
}

QTEST_GUILESS_MAIN(TestSafeAddress)
#include "tst_safe_address.moc"
