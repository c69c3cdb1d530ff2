// Proxies by the environment's variables.
#include "tests/runtime/service/ServiceFixture.h"
#include "tests/servers/NginxTlsServer.h"
#include "tests/servers/ProxyServer.h"

#include "runtime/http/HttpClient.h"
#include "runtime/http/HttpRecord.h"

namespace {

using namespace ServiceCalls;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class TProxyTest : public testing::Test {
protected:
    void SetUp() override { ForgetEnvironment(); }
    void TearDown() override { ForgetEnvironment(); }

    static void ForgetEnvironment() {
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                                 "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"})
            qunsetenv(name);
    }

    std::unique_ptr<TZORestService> ServiceAt(const QString& AUrl) {
        TZOServiceBuilder builder("TTestService", {}, AUrl);
        builder.ApiKeyHeader("X-Key");
        builder.Operation("Read", {}, "GET", "/x", {}, TZOTypeLibrary::Scalar(vkAny));
        Class = ClassOf(builder);
        auto service = Class->Create();
        service->SetApiKey("planted-key");
        return service;
    }
    QByteArray Read(const QString& AUrl) { return Exec(*ServiceAt(AUrl), "Read"); }
    template <class TFailure>
    QString Failure(const QString& AUrl) {
        return FailureOf<TFailure>([&] { Read(AUrl); });
    }
    std::string Sent(const TProxyServer& AProxy) const {
        return AProxy.Requests().isEmpty() ? std::string() : AProxy.Requests().last().toStdString();
    }

    std::unique_ptr<TZORestServiceClass> Class;
    const QString Url = QStringLiteral("http://service.test");
    const QByteArray ByProxy = R"({"text":"by proxy"})";
};

TEST_F(TProxyTest, RequestsGoThroughTheProxyThatTheEnvironmentNames) {
    for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"}) {
        const TProxyServer proxy;
        ForgetEnvironment();
        qputenv(name, proxy.Url());
        EXPECT_EQ(Read(Url), ByProxy) << name;
        EXPECT_THAT(Sent(proxy), StartsWith("GET http://service.test/x HTTP/1.1\r\n"));
    }
}

TEST_F(TProxyTest, ServersThatAreExceptedAreReachedDirectly) {
    const TProxyServer proxy;
    qputenv("http_proxy", proxy.Url());
    qputenv("no_proxy", "other.test,service.test");
    Failure<EZOHostNotFoundError>(Url);
    EXPECT_EQ(proxy.Requests().size(), 0);
    EXPECT_EQ(Read(QStringLiteral("http://third.test")), ByProxy);
}

TEST_F(TProxyTest, ThisMachineIsReachedDirectly) {
    const TProxyServer proxy;
    TRawServer server(TRawServer::Answering(
        [](const QByteArray&) { return TRawServer::Answer(R"("here")", "application/json"); }));
    qputenv("http_proxy", proxy.Url());
    EXPECT_EQ(Read(QString::fromLatin1(server.Url({}))), R"("here")");
    EXPECT_EQ(Read(QStringLiteral("http://localhost:%1").arg(server.Port())), R"("here")");
    EXPECT_EQ(proxy.Requests().size(), 0);
}

TEST_F(TProxyTest, SecureConnectionsGoThroughATunnelAndAreCheckedAsEver) {
    const TNginxTlsServer server;
    for (const char* name : {"https_proxy", "HTTPS_PROXY"}) {
        const TProxyServer proxy(server.Port("good"));
        ForgetEnvironment();
        qputenv(name, proxy.Url());
        const auto service = ServiceAt(QStringLiteral("https://service.test"));
        service->HttpClient().SetCaFile(server.CaFile());
        EXPECT_EQ(Exec(*service, "Read"), R"({"text":"fine"})") << name;
        EXPECT_THAT(Sent(proxy), StartsWith("CONNECT service.test:443 HTTP/1.1\r\n"));
        EXPECT_THAT(Sent(proxy), Not(HasSubstr("planted-key")));
        EXPECT_EQ(Failure<EZOCertificateError>(QStringLiteral("https://service.test")),
                  "The certificate of service.test:443 is not to be trusted: unable to get local issuer "
                  "certificate.");
    }
}

TEST_F(TProxyTest, AProxyThatFailsIsNamedAsWhatFails) {
    const int port = ClosedPort();
    qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(port));
    EXPECT_EQ(Failure<EZOProxyError>(Url),
              QStringLiteral("No connection to 127.0.0.1:%1, the proxy on the way to service.test:80: "
                             "Connection refused.")
                  .arg(port));
    qputenv("http_proxy", "http://user:planted-password@proxy.invalid:3128");
    EXPECT_EQ(Failure<EZOProxyError>(Url),
              "The proxy on the way to service.test:80 is unknown: no address was found for its name.");
    const TProxyServer refusing;
    qputenv("https_proxy", refusing.Url());
    EXPECT_EQ(Failure<EZOProxyError>(QStringLiteral("https://service.test")),
              "The proxy on the way to service.test:443 does not let the request through: it answered with "
              "status 403.");
}

TEST_F(TProxyTest, TheProxysPasswordIsSentToItAndShownNowhere) {
    const TProxyServer proxy;
    qputenv("http_proxy", QByteArray(proxy.Url()).replace("//", "//user:planted-password@"));
    const auto service = ServiceAt(Url);
    QByteArray trace;
    service->HttpClient().SetTrace([&](const QByteArray& ALine) { trace += ALine + '\n'; });
    TZOHttpRecord record;
    ZORequest request(service.get(), OperOf(*service, "Read")->Request);
    request.SetRecord(&record);
    TZOValueHolder response(TZOTypeLibrary::Scalar(vkAny), true);
    request.ExecRequest(&response);
    const QByteArray secret = QByteArray("user:planted-password").toBase64();
    EXPECT_THAT(Sent(proxy), HasSubstr("Proxy-Authorization: Basic " + secret.toStdString()));
    QByteArray shown = trace;
    for (const TZOHttpHeader& header : record.Hops.value(0).RequestHeaders)
        shown += header.Name + ": " + header.Value + '\n';
    EXPECT_THAT(shown.toStdString(), HasSubstr("Proxy-Authorization: (hidden)"));
    EXPECT_THAT(shown.toStdString(), Not(HasSubstr(secret.toStdString())));
    EXPECT_THAT(shown.toStdString(), Not(HasSubstr("planted-password")));
}

} // namespace
