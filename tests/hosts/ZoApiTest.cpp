// The program zoapi: its output, its exit codes, and what it sends.
#include "tests/servers/RawServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

const QByteArray Pets = R"(openapi: 3.0.3
info: {title: Pet store, version: 1.0.7}
servers: [{url: 'https://pets.example.com/v1'}]
paths:
  /pets/{id}:
    get:
      operationId: getPet
      summary: Gives a pet
      security: [{key: []}, {token: []}, {user: []}]
      parameters:
        - {name: id, in: path, required: true, schema: {type: integer}, description: Which one}
        - {name: fields, in: query, schema: {type: array, items: {type: string, enum: [name, tags]}}}
      responses:
        '200': {description: it, content: {application/json: {schema: {$ref: '#/components/schemas/Pet'}}}}
  /pets:
    post:
      operationId: addPet
      requestBody: {required: true, content: {application/json: {schema: {$ref: '#/components/schemas/Pet'}}}}
      responses: {'204': {description: nothing}}
  /pictures:
    put:
      requestBody: {content: {image/png: {schema: {type: string, format: binary}}}}
      responses: {'200': {description: d, content: {image/png: {}}}}
components:
  securitySchemes:
    key: {type: apiKey, in: header, name: X-Key}
    token: {type: http, scheme: bearer}
    user: {type: http, scheme: basic}
  schemas:
    Pet:
      type: object
      required: [name]
      properties:
        id: {type: integer, readOnly: true}
        name: {type: string}
        tags: {type: array, items: {type: string}}
        owner: {oneOf: [{$ref: '#/components/schemas/Pet'}, {type: string}]}
)";

class ZoApi : public testing::Test {
protected:
    int Run(QStringList AArguments, const QByteArray& AInput = {}) {
        QProcess process;
        process.setWorkingDirectory(Folder.path());
        process.start(QStringLiteral(ZO_ZOAPI), AArguments);
        process.write(AInput);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000)) << process.errorString().toStdString();
        Output = process.readAllStandardOutput();
        Errors = process.readAllStandardError();
        return process.exitCode();
    }

    int Call(const QStringList& AArguments, const QByteArray& AInput = {}) {
        return Run(QStringList{QStringLiteral("call"), QStringLiteral("pets.yaml")} + AArguments +
                       QStringList{QStringLiteral("--server"), QString::fromLatin1(Server.Url({}))},
                   AInput);
    }

    void Write(const QString& AName, const QByteArray& AText) {
        QFile file(Folder.filePath(AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
    }

    QByteArray LastRequest() const {
        return Server.Requests().isEmpty() ? QByteArray() : Server.Requests().last();
    }
    QByteArray LastLine() const { return LastRequest().left(LastRequest().indexOf(" HTTP/")); }
    QByteArray LastBody() const { return LastRequest().mid(LastRequest().indexOf("\r\n\r\n") + 4); }

    void SetUp() override { Write(QStringLiteral("pets.yaml"), Pets); }

    QTemporaryDir Folder;
    QByteArray Answer = TRawServer::Answer(R"({"name":"Rex","id":7})", "application/json");
    TRawServer Server{TRawServer::Answering([this](const QByteArray&) { return Answer; })};
    QByteArray Output;
    QByteArray Errors;
};

} // namespace

TEST_F(ZoApi, TellsWhatItHasImported) {
    Write(QStringLiteral("bad.json"),
          R"({"swagger": "2.0", "info": {"title": "Bad", "version": "3"}, "paths": {"/a": 5}})");
    EXPECT_EQ(Run({"import", "pets.yaml", "bad.json"}), 0);
    const QByteArray bad = QFileInfo(Folder.filePath("bad.json")).canonicalFilePath().toUtf8();
    EXPECT_EQ(Output, "Pet store  1.0.7  openapi-3.0  3 operations  1 types  0 problems\n"
                      "Bad  3  swagger-2.0  0 operations  0 types  1 problems\n"
                      "  " +
                          bad + ":1: /paths/~1a: A path has to be an object of operations.\n");
    EXPECT_EQ(Run({"import", "--json", "pets.yaml", "bad.json"}), 0);
    EXPECT_EQ(
        Output,
        R"({"file":"pets.yaml","format":"openapi-3.0","title":"Pet store","version":"1.0.7","operations":3,"types":1,)"
        R"("multipart":0,"binary_request":1,"binary_response":1,"unions":2,"polymorphic":0,"problems":[]})"
        "\n"
        R"({"file":"bad.json","format":"swagger-2.0","title":"Bad","version":"3","operations":0,"types":0,)"
        R"("multipart":0,"binary_request":0,"binary_response":0,"unions":0,"polymorphic":0,)"
        R"("problems":[{"pointer":"/paths/~1a","message":"A path has to be an object of operations."}]})"
        "\n");
}

TEST_F(ZoApi, ListsOperations) {
    EXPECT_EQ(Run({"operations", "pets.yaml"}), 0);
    EXPECT_EQ(Output,
              "getPet  GET  /pets/{id}  Gives a pet\naddPet  POST  /pets\nPUT /pictures  PUT  /pictures\n");
    EXPECT_EQ(Run({"operations", "pets.yaml", "--json"}), 0);
    EXPECT_EQ(Output, R"([{"name":"getPet","method":"GET","path":"/pets/{id}","description":"Gives a pet"},)"
                      R"({"name":"addPet","method":"POST","path":"/pets","description":""},)"
                      R"({"name":"PUT /pictures","method":"PUT","path":"/pictures","description":""}])"
                      "\n");
}

TEST_F(ZoApi, DescribesAnOperation) {
    EXPECT_EQ(Run({"describe", "pets.yaml", "GET /pets/{id}"}), 0);
    EXPECT_EQ(Output, R"(request
  id: int64 required - Which one
  fields: list of string [name, tags]
response: object Pet
  id: int64 read-only
  name: string required
  tags: list of string
  owner: union
    <Pet>: object Pet (see above)
    <string>: string
)");
}

TEST_F(ZoApi, CallsAnOperation) {
    EXPECT_EQ(Call({"getPet", "--set", "id=9007199254740993", "--set", "fields/-=name", "--set=fields/1=tags",
                    "--api-key", "k"}),
              0)
        << Errors.toStdString();
    EXPECT_EQ(Output, "{\"id\":7,\"name\":\"Rex\"}\n");
    EXPECT_EQ(LastLine(), "GET /pets/9007199254740993?fields=name&fields=tags");
    EXPECT_THAT(LastRequest().toStdString(), testing::HasSubstr("X-Key: k\r\n"));
    EXPECT_EQ(Call({"getPet", "--set", "id=1", "--api-key", "k", "--output", "pet.json"}), 0);
    EXPECT_EQ(Output, "");
    QFile saved(Folder.filePath("pet.json"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "{\"id\":7,\"name\":\"Rex\"}\n");
}

TEST_F(ZoApi, BuildsTheRequestFromJsonAndFromPaths) {
    Answer = TRawServer::Answer({}, {}, "204 No Content");
    EXPECT_EQ(
        Call({"addPet", "--request", "-", "--set", "body/owner/owner=\"Ann\"", "--set", "body/tags=[\"x\"]"},
             R"({"body": {"name": "Rex", "tags": ["a", "b"]}})"),
        0)
        << Errors.toStdString();
    EXPECT_EQ(LastBody(), R"({"name":"Rex","tags":["x"],"owner":{"owner":"Ann"}})");
    EXPECT_EQ(Output, "");
    EXPECT_EQ(Errors, "Ok\n");
    for (const char* part : {"body/tags=null", "body/owner=null"}) {
        EXPECT_EQ(Call({"addPet", "--request", "-", "--set", QString::fromLatin1(part)},
                       R"({"body": {"name": "Rex", "tags": ["a"], "owner": "Ann"}})"),
                  0)
            << Errors.toStdString();
        EXPECT_EQ(LastBody(), QByteArray(part).contains("tags") ? R"({"name":"Rex","owner":"Ann"})"
                                                                : R"({"name":"Rex","tags":["a"]})");
    }
}

TEST_F(ZoApi, StaysWithTheAlternativeThatAPathHasChosen) {
    Write(QStringLiteral("zoo.yaml"), R"(openapi: 3.0.3
info: {title: Zoo, version: 1.0.0}
paths:
  /animals:
    post:
      operationId: add
      requestBody: {content: {application/json: {schema: {oneOf: [
        {title: Cat, type: object, properties: {lives: {type: integer}, name: {type: string}}},
        {title: Dog, type: object, properties: {name: {type: string}, tail: {type: boolean}}}]}}}}
      responses: {'204': {description: nothing}}
)");
    Answer = TRawServer::Answer({}, {}, "204 No Content");
    const QString server = QString::fromLatin1(Server.Url({}));
    EXPECT_EQ(Run({"call", "zoo.yaml", "add", "--set", "body/lives=9", "--set", "body/name=Tom", "--server",
                   server}),
              0)
        << Errors.toStdString();
    EXPECT_EQ(LastBody(), R"({"lives":9,"name":"Tom"})");
}

TEST_F(ZoApi, ChoosesAmongAlternativesThatStandInsideEachOther) {
    Write(QStringLiteral("circle.yaml"), R"(openapi: 3.0.3
info: {title: Circle, version: 1.0.0}
paths:
  /a:
    post:
      operationId: add
      requestBody: {content: {application/json: {schema: {$ref: '#/components/schemas/A'}}}}
      responses: {'204': {description: nothing}}
components:
  schemas:
    A: {oneOf: [{type: string}, {$ref: '#/components/schemas/B'}, {$ref: '#/components/schemas/C'}]}
    B: {oneOf: [{type: integer}, {$ref: '#/components/schemas/A'}]}
    C: {oneOf: [{$ref: '#/components/schemas/B'}, {type: object, properties: {size: {type: integer}}}]}
)");
    Answer = TRawServer::Answer({}, {}, "204 No Content");
    const QString server = QString::fromLatin1(Server.Url({}));
    EXPECT_EQ(Run({"call", "circle.yaml", "add", "--set", "body/size=9", "--server", server}), 0)
        << Errors.toStdString();
    EXPECT_EQ(LastBody(), R"({"size":9})");
    EXPECT_EQ(Run({"call", "circle.yaml", "add", "--set", "body/colour=9", "--server", server}), 2);
    EXPECT_THAT(Errors.toStdString(), testing::HasSubstr("fits none of the alternatives there"));
}

TEST_F(ZoApi, SendsAndReceivesFiles) {
    Answer = TRawServer::Answer("pixels", "image/png");
    Write(QStringLiteral("in.png"), "picture");
    EXPECT_EQ(Call({"PUT /pictures", "--upload", "body=in.png", "--output", "-"}), 0) << Errors.toStdString();
    EXPECT_EQ(LastBody(), "picture");
    EXPECT_EQ(Output, "pixels");
    EXPECT_EQ(Call({"PUT /pictures"}), 2);
    EXPECT_THAT(Errors.toStdString(), testing::HasSubstr("--output"));
    Answer = TRawServer::Answer("gone", "text/plain", "410 Gone");
    EXPECT_EQ(Call({"PUT /pictures", "--output", "out.png"}), 1);
    EXPECT_FALSE(QFile::exists(Folder.filePath("out.png")));
}

TEST_F(ZoApi, SaysThatItsOutputIsLost) {
    const QList<QStringList> lines = {{"import", "pets.yaml"},
                                      {"import", "--json", "pets.yaml"},
                                      {"operations", "pets.yaml"},
                                      {"describe", "pets.yaml", "addPet"},
                                      {"--help"}};
    for (const QStringList& line : lines) {
        QProcess process;
        process.setWorkingDirectory(Folder.path());
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(ZO_ZOAPI), line);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 1) << line.join(u' ').toStdString();
        EXPECT_EQ(process.readAllStandardError(), "EStreamError\nStandard output could not be written.\n");
    }
    EXPECT_EQ(Call({"getPet", "--set", "id=1", "--api-key", "k", "--output", "/dev/full"}), 1);
    EXPECT_EQ(Errors,
              "EZODownloadError\nThe response could not be written to /dev/full: No space left on device\n");
}

TEST_F(ZoApi, TakesSecretsFromFilesAndTheEnvironmentAndShowsNone) {
    Write(QStringLiteral("secret"), "from-file\nmore\n");
    EXPECT_EQ(Call({"getPet", "--set", "id=1", "--bearer", "@secret", "--verbose"}), 0)
        << Errors.toStdString();
    EXPECT_THAT(LastRequest().toStdString(), testing::HasSubstr("Authorization: Bearer from-file\r\n"));
    EXPECT_THAT(Errors.toStdString(), testing::AllOf(testing::HasSubstr("> GET http://127.0.0.1"),
                                                     testing::HasSubstr("> Authorization: (not shown)"),
                                                     testing::HasSubstr("< 200 OK"),
                                                     testing::Not(testing::HasSubstr("from-file"))));
    qputenv("ZO_TEST_SECRET", "u:p");
    EXPECT_EQ(Call({"getPet", "--set", "id=1", "--basic", "env:ZO_TEST_SECRET"}), 0);
    qunsetenv("ZO_TEST_SECRET");
    EXPECT_THAT(LastRequest().toStdString(), testing::HasSubstr("Authorization: Basic dTpw\r\n"));
    EXPECT_EQ(Call({"getPet", "--set", "id=1", "--api-key", "@nowhere"}), 2);
    EXPECT_EQ(Call({"getPet", "--set", "id=1", "--api-key", "env:ZO_TEST_NOWHERE"}), 2);
}

TEST_F(ZoApi, WipesLiteralSecretsFromItsArguments) {
    TRawServer silent([](TRawServer::TConnection& AConnection) {
        AConnection.ReadRequest();
        AConnection.WaitForClose();
    });
    QProcess process;
    process.setWorkingDirectory(Folder.path());
    process.start(QStringLiteral(ZO_ZOAPI),
                  {"call", "pets.yaml", "getPet", "--set", "id=1", "--api-key", "sesame", "--bearer=sesame",
                   "--server", QString::fromLatin1(silent.Url({}))});
    while (silent.Requests().isEmpty() && process.state() != QProcess::NotRunning)
        process.waitForReadyRead(10);
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(process.processId()));
    ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
    const QByteArray shown = commandLine.readAll();
    EXPECT_TRUE(shown.contains("--api-key"));
    EXPECT_FALSE(shown.contains("sesame"));
    QFile limits(QStringLiteral("/proc/%1/limits").arg(process.processId()));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    EXPECT_THAT(limits.readAll().toStdString(), testing::ContainsRegex("Max core file size +0 +0 "));
    process.kill();
    process.waitForFinished();
}

TEST_F(ZoApi, ShowsNoSecretWhateverTheServerSays) {
    // Says back all that it hears, in every place where a server can speak.
    const auto echo = [](const QByteArray& AStatus, const QByteArray& APlace) {
        return [=](const QByteArray& ARequest) {
            QByteArray heard;
            for (const QByteArray& line : ARequest.split('\n')) {
                if (line.contains("planted") || line.startsWith("Authorization"))
                    heard += line.trimmed() + ' ';
            }
            return TRawServer::Answer(heard, "text/plain", AStatus + ' ' + heard,
                                      "X-Echo: " + heard +
                                          "\r\nSet-Cookie: session=planted-session; Path=/\r\n" + APlace);
        };
    };
    const TRawServer refusing(TRawServer::Answering(echo("401", {})));
    const TRawServer moved(TRawServer::Answering(echo("302", "Location: file:///x?key=planted-key\r\n")));
    const TRawServer silent([](TRawServer::TConnection& AConnection) { AConnection.ReadRequest(); });
    const QByteArray nowhere = "http://user:planted-password@127.0.0.1:" + QByteArray::number(ClosedPort());
    Write(QStringLiteral("secret"), "planted-key");
    qputenv("ZO_TEST_SECRET", "planted-user:planted-key");
    const QByteArray basic = QByteArray("planted-user:planted-key").toBase64();
    const QStringList secrets[] = {
        {"--api-key", "planted-key"}, {"--bearer", "@secret"}, {"--basic", "env:ZO_TEST_SECRET"}};
    for (const QByteArray& url : {refusing.Url({}), moved.Url({}), silent.Url({}), nowhere}) {
        for (const QStringList& secret : secrets) {
            EXPECT_EQ(Run(QStringList{"call", "pets.yaml", "getPet", "--set", "id=1", "--verbose", "--server",
                                      QString::fromLatin1(url)} +
                          secret),
                      1);
            const std::string shown = (Output + Errors).toStdString();
            EXPECT_THAT(shown, testing::HasSubstr("> GET http://127.0.0.1"));
            EXPECT_THAT(shown, testing::Not(testing::HasSubstr("planted"))) << secret.front().toStdString();
            EXPECT_THAT(shown, testing::Not(testing::HasSubstr(basic.toStdString())));
        }
    }
    qunsetenv("ZO_TEST_SECRET");
    EXPECT_TRUE(refusing.Requests().value(0).contains("X-Key: planted-key"));
}

TEST_F(ZoApi, FailsWithOneAndTheFailureAsTheExplorerShowsIt) {
    Answer = TRawServer::Answer("{\"message\":\"no such pet\"}", "application/json", "404 Not Found");
    EXPECT_EQ(Call({"getPet", "--set", "id=1", "--api-key", "k"}), 1);
    EXPECT_TRUE(Errors.startsWith("EZOHttpStatusError\n")) << Errors.toStdString();
    EXPECT_TRUE(Errors.contains("no such pet"));
    EXPECT_EQ(Output, "");
    EXPECT_EQ(Call({"getPet", "--set", "id=1"}), 1);
    EXPECT_TRUE(Errors.startsWith("EZOAuthorizationError\n")) << Errors.toStdString();
}

TEST_F(ZoApi, RefusesWhatIsWrongWithTwo) {
    Write(QStringLiteral("none.json"), "{}");
    const QStringList lines[] = {
        {},
        {"fly"},
        {"import"},
        {"import", "--fast", "pets.yaml"},
        {"import", "none.json"},
        {"operations"},
        {"operations", "none.json"},
        {"operations", "missing.yaml"},
        {"describe", "pets.yaml"},
        {"describe", "pets.yaml", "noPet"},
        {"call", "pets.yaml", "getPet", "--set"},
        {"call", "pets.yaml", "getPet", "--set", "id"},
        {"call", "pets.yaml", "getPet", "--set", "id=x"},
        {"call", "pets.yaml", "getPet", "--set", "nothing=1"},
        {"call", "pets.yaml", "getPet", "--set", "id/x=1"},
        {"call", "pets.yaml", "getPet", "--set", "fields/3=a"},
        {"call", "pets.yaml", "getPet", "--set", "fields=name"},
        {"call", "pets.yaml", "addPet", "--set", "body/tags=[1"},
        {"call", "pets.yaml", "addPet", "--set",
         "body" + QStringLiteral("/owner").repeated(9000) + "/name=x"},
        {"call", "pets.yaml", "getPet", "--api-key", "k"},
        {"call", "pets.yaml", "getPet", "--request", "missing.json"},
        {"call", "pets.yaml", "addPet", "--request", "pets.yaml"},
        {"call", "pets.yaml", "addPet", "--set", "body=[]"},
        {"call", "pets.yaml", "PUT /pictures", "--output", "-", "--upload", "body=missing.png"},
        {"call", "pets.yaml", "addPet", "--upload", "body/name=pets.yaml"},
    };
    for (const QStringList& line : lines) {
        EXPECT_EQ(Run(line), 2) << line.join(u' ').toStdString();
        EXPECT_FALSE(Errors.isEmpty() && Output.isEmpty()) << line.join(u' ').toStdString();
    }
}

TEST_F(ZoApi, SaysWhatItCanDo) {
    EXPECT_EQ(Run({"--help"}), 0);
    for (const char* word : {"import", "operations", "describe", "call", "--set", "--upload"})
        EXPECT_TRUE(Output.contains(word)) << word;
    EXPECT_EQ(Run({"--version"}), 0);
    EXPECT_TRUE(Output.startsWith("zoapi "));
}

TEST_F(ZoApi, KnowsTheServicesOfPlugins) {
    EXPECT_EQ(Run({"services"}), 0);
    EXPECT_TRUE(Output.startsWith("TLibraryService  The catalogue, readers and loans of a city library"))
        << Output.toStdString();
    EXPECT_THAT(Output.toStdString(), testing::HasSubstr("\nTClockService  "));
    EXPECT_EQ(Run({"services", "--json"}), 0);
    EXPECT_TRUE(Output.startsWith(R"([{"name":"TLibraryService","description":"The catalogue)"));
    EXPECT_EQ(Run({"operations", "TLibraryService"}), 0);
    EXPECT_TRUE(Output.startsWith("SearchMedia  GET  /media  Finds books")) << Output.toStdString();
    EXPECT_EQ(Run({"call", "TLibraryService", "GetMedium", "--set", "id=7"}), 0) << Errors.toStdString();
    EXPECT_THAT(Output.toStdString(), testing::HasSubstr("\"id\":7"));
    EXPECT_EQ(Run({"describe", "TLibraryService", "Nothing"}), 2);
    EXPECT_THAT(Errors.toStdString(), testing::HasSubstr("TLibraryService has no operation \"Nothing\"."));
    EXPECT_EQ(Run({"services", "x"}), 2);
}

TEST_F(ZoApi, SkipsAPluginThatCannotBeLoaded) {
    qputenv("XDG_DATA_HOME", Folder.path().toUtf8());
    ASSERT_TRUE(QDir(Folder.path()).mkpath("zobridgework/services"));
    Write("zobridgework/services/broken.so", "no library");
    EXPECT_EQ(Run({"services"}), 0);
    EXPECT_THAT(Errors.toStdString(), testing::HasSubstr("zobridgework/services/broken.so was skipped: "));
    EXPECT_THAT(Output.toStdString(), testing::HasSubstr("TClockService"));
    // Documents need no plug-in.
    EXPECT_EQ(Run({"operations", "pets.yaml"}), 0);
    EXPECT_EQ(Errors, QByteArray());
    qunsetenv("XDG_DATA_HOME");
}
