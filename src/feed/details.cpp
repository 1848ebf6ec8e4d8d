/*
 * Fetches and reads a report's detail document. GetDetails checks the file name, downloads the
 * document and passes it to FillDetails, which parses it and copies texts into the record's four
 * comment slots and, for kinds other than rtOthers, the observed intensity. Thrown failures are
 * logged under "TJMAAccess.GetDetails", and each failure gives false.
 */
#include "feed/details.h"

#include "core/log.h"
#include "feed/httpclient.h"
#include "feed/jmaaccess.h"
#include "feed/jsondocument.h"
#include "feed/valueparsers.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

#include <stdexcept>

namespace {

// Sets Target from Node's member Name when there is a node and it has that member.
void SetFromMember(const nlohmann::json* Node, const char* Name, QString& Target)
{
    if (!Node)
        return;
    // A missing member leaves Target unchanged, so a slot keeps any earlier text.
    if (auto text = JsonMemberText(*Node, Name))
        Target = std::move(*text);
}

void FillOthers(TJmaRec& Rec, const nlohmann::json& Document)
{
    const auto* info = FindNode(Document, "Body", "EarthquakeInfo");
    SetFromMember(info, "InfoKind", Rec.Comments[0]);
    SetFromMember(info, "Text", Rec.Comments[1]);
    SetFromMember(info, "Appendix", Rec.Comments[2]);
    SetFromMember(FindNode(Document, "Head", "Headline"), "Text", Rec.Comments[3]);
    // The intensity is always reset here, whereas FillReport keeps the previous one when the
    // document has no Pref node.
    Rec.Intensity = {};
}

void FillReport(TJmaRec& Rec, const nlohmann::json& Document)
{
    SetFromMember(FindNode(Document, "Body", "Comments", "ForecastComment"), "Text", Rec.Comments[0]);
    SetFromMember(FindNode(Document, "Body", "Comments", "VarComment"), "Text", Rec.Comments[1]);
    SetFromMember(FindNode(Document, "Body", "Comments"), "FreeFormComment", Rec.Comments[2]);
    SetFromMember(FindNode(Document, "Head", "Headline"), "Text", Rec.Comments[3]);
    if (const auto* pref = FindNode(Document, "Body", "Intensity", "Observation", "Pref"))
        Rec.Intensity = TObservedIntensity::Parse(*pref);
}

}  // namespace

const nlohmann::json* FindNode(const nlohmann::json& Value, const char* Name1, const char* Name2,
                               const char* Name3, const char* Name4)
{
    // An empty later name ends the path early, and a missing later member returns the deepest node
    // found, not null: for Body, Comments without ForecastComment, the Comments node itself is
    // returned and its own Text is read.
    if (!*Name1)
        return nullptr;
    const nlohmann::json* node = JsonMember(Value, Name1);
    if (!node)
        return nullptr;
    for (const char* name : {Name2, Name3, Name4}) {
        if (!*name)
            return node;
        const nlohmann::json* next = JsonMember(*node, name);
        if (!next)
            return node;
        node = next;
    }
    return node;
}

bool FillDetails(TJmaRec& Rec, const QByteArray& Body)
{
    try {
        const auto document = ParseJsonDocument(WithoutBom(Body));
        // A discarded document is reported as false; only a thrown error is logged here.
        if (document.is_discarded())
            return false;
        if (!document.is_object())
            throw std::runtime_error("the detail document is not a JSON object");
        if (Rec.ReportType == rtOthers)
            FillOthers(Rec, document);
        else
            FillReport(Rec, document);
        return true;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TJMAAccess.GetDetails"), QString::fromUtf8(e.what()));
        return false;
    }
}

bool IsPlainDetailName(const QString& Name)
{
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9_.\\-]*\\.json\\z"));
    // Only letters, digits, '_', '.' and '-' ending in ".json", within MaxDetailNameLength, so the
    // name cannot add path segments or a query to the detail URL.
    return Name.size() <= MaxDetailNameLength && plain.match(Name).hasMatch();
}

bool TJMAAccess::GetDetails(PJmaRec Rec)
{
    // Exceptions are caught inside, so Synchronize(false) is reached on every path.
    Synchronize(true);
    bool filled = false;
    try {
        if (!IsPlainDetailName(Rec->Json))
            throw std::runtime_error("not a plain file name: " + Rec->Json.toStdString());
        QByteArray body;
        const QString url = DetailUrl(FEndpoint.BaseUrl, Rec->Json);
        // FillDetails runs only when the download succeeded.
        filled = GetDataFromSite(IdHTTP.get(), url, &body) && FillDetails(*Rec, body);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TJMAAccess.GetDetails"), QString::fromUtf8(e.what()));
    }
    Synchronize(false);
    return filled;
}
