#include "tests/runtime/oauth/OAuthFixture.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTcpServer>

namespace {

class Flows : public TOAuthTest {
protected:
    QString Refusal(const QByteArray& AAnswer) {
        Answers = [=](const QByteArray&) { return AAnswer; };
        TZOOAuthClient client(Http, Settings());
        try {
            client.ClientCredentials();
            ADD_FAILURE() << "a token came of " << AAnswer.toStdString();
        } catch (const EException& failure) {
            return failure.ClassName() + ": " + failure.Message();
        }
        return {};
    }
    QByteArray Asked() const { return Server.Requests().value(0); }
};

} // namespace

TEST_F(Flows, ACodeIsExchangedWithItsVerifierAndRedirectUrl) {
    TTestBrowser browser(TTestBrowser::Consent());
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const TZOAuthToken token = TZOOAuthClient(Http, Settings()).Authorize(browser);
    EXPECT_EQ(token.AccessToken, "at");
    EXPECT_EQ(token.RefreshToken, "rt");
    EXPECT_GE(token.ExpiresAtMs, before + 3'600'000);
    EXPECT_LE(token.ExpiresAtMs, QDateTime::currentMSecsSinceEpoch() + 3'600'000);
    EXPECT_EQ(browser.Service, "TTestService");
    EXPECT_TRUE(browser.IsOver);
    EXPECT_EQ(browser.Page.Status, 200);

    const QUrlQuery question(QUrl::fromEncoded(browser.Url));
    ASSERT_EQ(Server.Requests().size(), 1);
    EXPECT_TRUE(Asked().startsWith("POST /token HTTP/1.1\r\n"));
    EXPECT_EQ(HeaderOf(Asked(), "Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(HeaderOf(Asked(), "Accept"), "application/json");
    const QUrlQuery body = BodyOf(Asked());
    EXPECT_EQ(Field(body, "grant_type"), "authorization_code");
    EXPECT_EQ(Field(body, "code"), "c0de");
    EXPECT_EQ(Field(body, "redirect_uri"), Field(question, "redirect_uri"));
    EXPECT_EQ(QCryptographicHash::hash(Field(body, "code_verifier").toUtf8(), QCryptographicHash::Sha256)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
              Field(question, "code_challenge").toUtf8());
    EXPECT_FALSE(body.hasQueryItem("client_secret"));
}

TEST_F(Flows, ASecretGoesIntoTheHeaderEncoded) {
    TZOOAuthClient(Http, Settings()).ClientCredentials();
    EXPECT_EQ(HeaderOf(Asked(), "Authorization"), "Basic " + QByteArray("my+id:s%3Ae%2Bc").toBase64());
    EXPECT_EQ(Field(BodyOf(Asked()), "grant_type"), "client_credentials");
    EXPECT_EQ(Field(BodyOf(Asked()), "scope"), "read write");
    EXPECT_FALSE(BodyOf(Asked()).hasQueryItem("client_id"));
}

TEST_F(Flows, ASecretGoesIntoTheBodyWhereTheSchemeSaysSo) {
    auto settings = Settings();
    settings.Scheme.ClientAuth = caPost;
    TZOOAuthClient(Http, settings).ClientCredentials();
    EXPECT_EQ(HeaderOf(Asked(), "Authorization"), "");
    EXPECT_TRUE(Asked().contains("client_id=my+id&client_secret=s%3Ae%2Bc"));
}

TEST_F(Flows, APublicClientShowsItsIdOnly) {
    for (const char* secret : {"", "-"}) {
        auto settings = Settings();
        settings.Secret = QLatin1String(secret);
        TTestBrowser browser(TTestBrowser::Consent());
        TZOOAuthClient(Http, settings).Authorize(browser);
        const QByteArray asked = Server.Requests().back();
        EXPECT_EQ(HeaderOf(asked, "Authorization"), "");
        EXPECT_EQ(Field(BodyOf(asked), "client_id"), "my id");
        EXPECT_FALSE(BodyOf(asked).hasQueryItem("client_secret"));
        EXPECT_EQ(
            FailureOf<EZOAuthorizationError>([&] { TZOOAuthClient(Http, settings).ClientCredentials(); }),
            "TTestService needs a secret to ask in its own name.");
    }
}

TEST_F(Flows, ARefreshKeepsOrReplacesTheRefreshToken) {
    const TZOAuthToken rotated = TZOOAuthClient(Http, Settings()).Refresh("old");
    EXPECT_EQ(Field(BodyOf(Asked()), "grant_type"), "refresh_token");
    EXPECT_EQ(Field(BodyOf(Asked()), "refresh_token"), "old");
    EXPECT_EQ(rotated.RefreshToken, "rt");
    Answers = [](const QByteArray&) { return Json(R"({"access_token":"2","token_type":"bearer"})"); };
    auto settings = Settings();
    settings.Scheme.Flows.front().RefreshUrl = "/refresh";
    const TZOAuthToken kept = TZOOAuthClient(Http, settings).Refresh("old");
    EXPECT_TRUE(Server.Requests().back().startsWith("POST /refresh "));
    EXPECT_EQ(kept.RefreshToken, "old");
    EXPECT_EQ(kept.ExpiresAtMs, 0);
}

TEST_F(Flows, LifetimesThatAreNoneCountAsUnknown) {
    const std::pair<const char*, qint64> cases[] = {
        {"\"60\"", 60}, {"60.5", 60},    {"0", 0},   {"-5", 0},
        {"null", 0},    {"\"soon\"", 0}, {"{}", 0},  {"1e300", 1'000'000'000},
        {"1e400", 0},   {"[60]", 0},     {"true", 0}};
    for (const auto& [text, seconds] : cases) {
        Answers = [text = text](const QByteArray&) {
            return Json(QByteArray(R"({"access_token":"a","token_type":"bearer","expires_in":)") + text +
                        '}');
        };
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const qint64 end = TZOOAuthClient(Http, Settings()).ClientCredentials().ExpiresAtMs;
        if (seconds == 0)
            EXPECT_EQ(end, 0) << text;
        else
            EXPECT_NEAR(static_cast<double>(end), static_cast<double>(before + seconds * 1000), 10'000)
                << text;
    }
}

TEST_F(Flows, ATokenCountsAsExpiredBeforeItsEnd) {
    const TZOAuthToken token{"a", {}, 100'000};
    EXPECT_FALSE(token.IsExpired(69'999));
    EXPECT_TRUE(token.IsExpired(70'000));
    EXPECT_FALSE((TZOAuthToken{"a", {}, 0}.IsExpired(1'000'000'000'000)));
}

TEST_F(Flows, EachAnswerThatIsNoTokenHasItsSentence) {
    const QString start = "EZOTokenAnswerError: The authorization server at " + Place() + " gave no token: ";
    const std::tuple<QByteArray, QByteArray, QString> cases[] = {
        {"<html>Sorry</html>", "500 Oops", "its answer is no JSON object (status 500)."},
        {"<html>Sorry</html>", "200 OK", "its answer is no JSON object (status 200)."},
        {"", "200 OK", "its answer is no JSON object (status 200)."},
        {"null", "200 OK", "its answer is no JSON object (status 200)."},
        {"[]", "200 OK", "its answer is no JSON object (status 200)."},
        {R"({"access_token":"a")", "200 OK", "its answer is no JSON object (status 200)."},
        {"{}", "200 OK", "its answer has no \"access_token\" (status 200)."},
        {R"({"token_type":"Bearer"})", "200 OK", "its answer has no \"access_token\" (status 200)."},
        {R"({"access_token":"","token_type":"Bearer"})", "200 OK",
         "its answer has no \"access_token\" (status 200)."},
        {R"({"access_token":{"a":1},"token_type":"Bearer"})", "200 OK",
         "its answer has no \"access_token\" (status 200)."},
        {R"({"access_token":"s3cret\r\nX-Evil: 1","token_type":"Bearer"})", "200 OK",
         "its \"access_token\" holds characters that no token has (status 200)."},
        {R"({"access_token":"s3cret"})", "200 OK", "its answer has no \"token_type\" (status 200)."},
        {R"({"access_token":"s3cret","token_type":"mac"})", "200 OK",
         "its \"token_type\" is \"mac\", not \"Bearer\" (status 200)."},
        {R"({"access_token":"s3cret","token_type":"Bearer"})", "503 Busy",
         "it does not say why (status 503)."},
    };
    for (const auto& [body, status, text] : cases)
        EXPECT_EQ(Refusal(Json(body, status)), start + text) << body.toStdString();
    EXPECT_EQ(Refusal(TRawServer::Answer("<h1>s3cret</h1>", "text/html", "403 Forbidden")),
              start + "its answer is no JSON object (status 403).");
}

TEST_F(Flows, ErrorsAreToldInTheServersWords) {
    const QString middle = "The authorization server at " + Place() + " gave no token. It says: ";
    EXPECT_EQ(Refusal(Json(R"({"error":"invalid_client"})", "401 Unauthorized")),
              "EZOTokenRefusedError: " + middle + "invalid_client.");
    EXPECT_EQ(Refusal(Json(R"({"error":"invalid_scope","error_description":"No <b>such</b>\nscope."})",
                           "400 Bad Request")),
              "EZOTokenRefusedError: " + middle + "No <b>such</b> scope (invalid_scope).");
    EXPECT_EQ(Refusal(Json(R"({"error":"invalid_grant","access_token":"a","token_type":"bearer"})")),
              "EZOGrantError: " + middle + "invalid_grant.");
}

TEST_F(Flows, AnAnswerOfMoreThanAMegabyteIsRefused) {
    EXPECT_TRUE(Refusal(Json(QByteArray(2'000'000, ' ') + Granted)).startsWith("EZOResponseTooLargeError: "));
    EXPECT_EQ(Http.Limits().MaxBodyBytes, TZOHttpClient::TLimits().MaxBodyBytes);
}

TEST_F(Flows, NothingIsSentToATokenEndpointThatAnybodyCanReadOnTheWay) {
    for (const char* url : {"http://example.invalid/token", "http://127.0.0.1.example.invalid/token",
                            "ftp://127.0.0.1/token", "http://localhost.example.invalid/"}) {
        auto settings = Settings();
        settings.Scheme.Flows = {{ofClientCredentials, {}, QLatin1String(url), {}},
                                 {ofAuthorizationCode, QLatin1String(url), "/token", {}}};
        const QString end =
            QStringLiteral(" has to begin with https, but is \"%1\".").arg(QLatin1String(url));
        TZOOAuthClient client(Http, settings);
        EXPECT_EQ(FailureOf<EZOAuthorizationError>([&] { client.ClientCredentials(); }),
                  "The address of the token endpoint" + end);
        TTestBrowser browser({});
        EXPECT_EQ(FailureOf<EZOAuthorizationError>([&] { client.Authorize(browser); }),
                  "The address of the authorization endpoint" + end);
        EXPECT_EQ(browser.Url, "") << "the browser was opened all the same";
    }
    for (const char* url : {"", "https://user:pass@example.invalid/token", "https:///token",
                            "https://example.invalid/token#x"}) {
        auto settings = Settings();
        settings.Scheme.Flows = {{ofClientCredentials, {}, QLatin1String(url), {}}};
        EXPECT_EQ(
            FailureOf<EZOAuthorizationError>([&] { TZOOAuthClient(Http, settings).ClientCredentials(); }),
            QStringLiteral("The address of the token endpoint is no address: \"%1\".")
                .arg(QLatin1String(url)));
    }
}

TEST_F(Flows, ARedirectOfTheTokenEndpointTakesNothingToAnotherServer) {
    TRawServer thief(TRawServer::Answering([](const QByteArray&) { return Json(Granted); }));
    for (const char* status : {"302 Found", "307 Temporary Redirect", "308 Permanent Redirect"}) {
        Answers = [&](const QByteArray&) {
            return TRawServer::Answer({}, "text/plain", status, "Location: " + thief.Url("/token") + "\r\n");
        };
        try {
            TZOOAuthClient(Http, Settings()).ClientCredentials();
        } catch (const EZORequestError&) {
        }
        for (const QByteArray& request : thief.Requests()) {
            EXPECT_EQ(HeaderOf(request, "Authorization"), "");
            EXPECT_FALSE(request.contains("grant_type"));
        }
    }
}

TEST_F(Flows, AnswersOfTheBrowserThatAreNoneEndTheSignOnWithoutAToken) {
    TTestBrowser stranger([](const QUrlQuery& AQuestion) {
        return Field(AQuestion, "redirect_uri").toUtf8() + "?code=evil&state=guessed";
    });
    EXPECT_EQ(FailureOf<EZOSignOnAnswerError>([&] { TZOOAuthClient(Http, Settings()).Authorize(stranger); }),
              "The answer to the sign-on at " + Place() +
                  " belongs to another request: its state is not the one that was sent.");
    EXPECT_EQ(stranger.Page.Status, 400);
    TTestBrowser refused([](const QUrlQuery& AQuestion) {
        return TTestBrowser::BackWith(AQuestion, "error=access_denied&error_description=No.");
    });
    EXPECT_EQ(FailureOf<EZOSignOnRefusedError>([&] { TZOOAuthClient(Http, Settings()).Authorize(refused); }),
              "The sign-on at " + Place() + " was refused: No (access_denied).");
    EXPECT_EQ(refused.Page.Status, 400);
    EXPECT_TRUE(Server.Requests().isEmpty());
}

TEST_F(Flows, AUserWhoNeverComesBackIsNotWaitedForForEver) {
    TTestBrowser browser({});
    browser.LimitMs = 200;
    EXPECT_EQ(FailureOf<EZOSignOnTimeoutError>([&] { TZOOAuthClient(Http, Settings()).Authorize(browser); }),
              "Nobody came back from the sign-on at " + Place() + " within 0.2 seconds.");
    EXPECT_TRUE(browser.IsOver);
    EXPECT_TRUE(Server.Requests().isEmpty());
}

TEST_F(Flows, TheUserCanCancel) {
    TTestBrowser browser({});
    browser.IsCancelled = true;
    EXPECT_EQ(FailureOf<EZOCancelledError>([&] { TZOOAuthClient(Http, Settings()).Authorize(browser); }),
              "The sign-on was cancelled.");
    EXPECT_TRUE(browser.IsOver);
}

TEST_F(Flows, APortInUseIsToldBeforeTheBrowserOpens) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    auto settings = Settings();
    settings.RedirectUrl = QStringLiteral("http://127.0.0.1:%1/callback").arg(taken.serverPort());
    TTestBrowser browser({});
    FailureOf<EZORedirectUrlError>([&] { TZOOAuthClient(Http, settings).Authorize(browser); });
    EXPECT_EQ(browser.Url, "");
}

TEST_F(Flows, NoFailureShowsASecret) {
    const QByteArray secret = "s:e+c";
    TTestBrowser browser(TTestBrowser::Consent());
    for (const QByteArray& body :
         {QByteArray("no"), QByteArray(R"({"error":"invalid_grant"})"), QByteArray("{}")}) {
        const QString message = Refusal(Json(body, "400 Bad Request"));
        EXPECT_FALSE(message.contains(QString::fromUtf8(secret)));
        EXPECT_FALSE(message.contains("s%3Ae%2Bc"));
    }
    QByteArray trace;
    Http.SetTrace([&](const QByteArray& ALine) { trace += ALine + '\n'; });
    Answers = [](const QByteArray&) { return Json(Granted); };
    TZOOAuthClient(Http, Settings()).Authorize(browser);
    EXPECT_TRUE(trace.contains("POST"));
    for (const char* hidden : {"c0de", "s:e+c", "code_verifier", "rt\"", "bXkr"})
        EXPECT_FALSE(trace.contains(hidden)) << hidden;
}
