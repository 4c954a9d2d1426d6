/*
 * Checks DataStore, a table of named DataElem entries of several kinds, and its XML form. The
 * first tests use setters and getters directly and fix how an entry behaves when it is read or set
 * as another kind. The DataStoreXml fixture parses text into its document, reads a store from the
 * root element and can write one back for comparison. Tests about bad input also capture the log,
 * because a malformed element is reported there while the rest of the store is still read.
 */
#include "core/data/DataStore.h"

#include "support/LogCapture.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using TestSupport::PrintedXml;

// A store read from the "DataElem" children of a "Store" element in the text.
class DataStoreXml : public ::testing::Test {
protected:
    DataStore Read(const std::string& children)
    {
        // The wrapper stays on the same line as the first child, so line numbers in log messages
        // count from the start of the given text.
        document.Parse(("<Store>" + children + "</Store>").c_str());
        DataStore store;
        store.ReadXml(document.RootElement());
        return store;
    }

    static std::string Written(const DataStore& store)
    {
        Xml::TiXmlElement element("Store");
        store.WriteXml(&element);
        return PrintedXml(element);
    }

    // The name given here is the one the log messages quote together with the line number.
    Xml::TiXmlDocument document{"GameInfo.xml"};
};

TEST(DataStore, GettersGiveTheDefaultForAMissingNameAndCreateNothing)
{
    // The store is const, so a getter that inserted missing names would not even compile.
    const DataStore store;
    EXPECT_TRUE(store.getBool("missing", true));
    EXPECT_EQ(store.getInt("missing", -3), -3);
    EXPECT_EQ(store.getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.getString("missing", "none"), "none");
    EXPECT_FALSE(store.findName("missing"));
    EXPECT_EQ(store.getElem("missing"), nullptr);
}

TEST(DataStore, GettersReadTheValueFieldWhateverTheKind)
{
    DataStore store;
    store.setFloat("one", 1.0f);
    store.setBool("flag", true);
    store.setInt("big", 0x100);
    store.setFloat("tenth", 0.1f);
    store.setInt("count", -3);

    // Bool, int and float are views of one stored value: 1.0f has the bit pattern 0x3F800000,
    // which is 1065353216 as an int.
    EXPECT_EQ(store.getInt("one", 0), 1065353216);
    // The text, in contrast, is formed by the entry's kind, so the same entry gives "1" here.
    EXPECT_EQ(store.getString("one", ""), "1");
    EXPECT_EQ(store.getString("tenth", ""), "0.1");
    EXPECT_EQ(store.getString("flag", ""), "1");
    EXPECT_EQ(store.getInt("flag", 0), 1);
    // 0x100 is not zero, but its low byte is, so the default true is not returned either.
    EXPECT_FALSE(store.getBool("big", true));  // only the low byte counts
    EXPECT_EQ(store.getString("count", ""), "-3");
}

TEST(DataStore, SettingOneKindKeepsTheFieldsOfTheOthers)
{
    DataStore store;
    store.setInt("entry", 300);
    store.setString("entry", "text");
    // The text has a field of its own, so setting it changes the kind and leaves the number 300 in
    // place.
    EXPECT_EQ(store.getInt("entry", 0), 300);
    EXPECT_EQ(store.getString("entry", ""), "text");
    store.setInt("entry", 5);
    // After the second setInt the old text is still stored, but getString follows the current kind
    // and prints 5.
    EXPECT_EQ(store.getElem("entry")->GetText(), "text");
    EXPECT_EQ(store.getString("entry", ""), "5");
    EXPECT_EQ(store.getElem("entry")->GetKind(), DataElem::KindInt);
}

TEST(DataStore, IncreaseIntCountsFromZeroAndHoldsToTheIntRange)
{
    DataStore store;
    // A missing name counts as 0 and is created as an int entry.
    store.IncreaseInt("clicks", 3);
    store.IncreaseInt("clicks", 4);
    EXPECT_EQ(store.getInt("clicks", 0), 7);
    EXPECT_EQ(store.getElem("clicks")->GetKind(), DataElem::KindInt);
    store.setInt("high", std::numeric_limits<int>::max() - 1);
    // The sum would pass the largest int by 4, which would overflow; it is held at the limit
    // instead.
    store.IncreaseInt("high", 5);
    EXPECT_EQ(store.getInt("high", 0), std::numeric_limits<int>::max());
    // Starting from 0, adding the smallest int reaches the lower limit exactly, and the next step
    // down must stay there.
    store.IncreaseInt("low", std::numeric_limits<int>::min());
    store.IncreaseInt("low", -1);
    EXPECT_EQ(store.getInt("low", 0), std::numeric_limits<int>::min());
}

TEST_F(DataStoreXml, EveryKindSurvivesARoundTrip)
{
    // Entries are written in name order, so the text lists them sorted; otherwise the comparison
    // of whole texts would fail. Elements inside an array have no name and keep their position.
    const std::string xml =
        "<Store>"
        "<DataElem name=\"Array\" type=\"array\">"
        "<DataElem type=\"int\" value=\"3\" />"
        "<DataElem type=\"array\"><DataElem type=\"string\" value=\"inner\" /></DataElem>"
        "<DataElem type=\"none\" />"
        "</DataElem>"
        "<DataElem name=\"ExitTime\" type=\"float\" value=\"1.734568e+09\" />"
        "<DataElem name=\"Flag\" type=\"bool\" value=\"1\" />"
        "<DataElem name=\"Money\" type=\"int\" value=\"-250\" />"
        "<DataElem name=\"Name\" type=\"string\" value=\"Ann &amp; Bo\" />"
        "<DataElem name=\"Nothing\" type=\"none\" />"
        "<DataElem name=\"Place\" type=\"point\" x=\"4\" y=\"-5\" />"
        "<DataElem name=\"Ratio\" type=\"float\" value=\"0.1234567\" />"
        "<DataElem name=\"Speed\" type=\"float\" value=\"1.5\" />"
        "<DataElem name=\"Zone\" type=\"rect\" x=\"1\" y=\"2\" w=\"30\" h=\"40\" />"
        "</Store>";
    document.Parse(xml.c_str());
    DataStore store;
    store.ReadXml(document.RootElement());

    EXPECT_EQ(Written(store), xml);
    EXPECT_EQ(store.getFloat("Ratio", 0), 0.1234567f);
    // Floats of this size are 128 apart, so the seven digits 1.734568e+09 are enough to read back
    // as 1734567936.
    EXPECT_EQ(store.getFloat("ExitTime", 0), 1734567936.0f);
    EXPECT_EQ(store.getElem("Place")->GetPoint().y, -5);
    EXPECT_EQ(store.getElem("Zone")->GetRect().height, 40);
    EXPECT_EQ(store.getElem("Array")->GetElements().at(1).GetElements().at(0).GetText(), "inner");
}

TEST(DataStore, FloatsSurviveARoundTripAndWriteAsShortAsTheyCan)
{
    DataStore store;
    // Some literals are not exact floats: 16777217 is stored as 16777216. The round trip has to
    // keep the stored float, not the literal.
    const float values[] = {0.1f, 1.0f / 3.0f, 1734567890.0f, -2.5e-7f, 16777217.0f};
    for (float value : values)
        store.setFloat(std::to_string(value), value);
    store.setFloat("half", 0.5f);
    Xml::TiXmlElement element("Store");
    store.WriteXml(&element);
    DataStore read;
    read.ReadXml(&element);
    for (float value : values)
        EXPECT_EQ(read.getFloat(std::to_string(value), 0), value);
    // "half" sorts after names that begin with a digit or a minus sign, so it is the last element
    // written.
    EXPECT_STREQ(element.LastChild()->ToElement()->Attribute("value"), "0.5");
}

TEST_F(DataStoreXml, ValuesAreParsedAsTheirKindSays)
{
    // The defaults passed to the getters below differ from the expected values, so an entry that
    // was not created would be noticed.
    DataStore store = Read(
        "<DataElem name='True' type='bool' value='true'/>"
        "<DataElem name='Capital' type='bool' value='True'/>"
        "<DataElem name='Two' type='bool' value='2'/>"
        "<DataElem name='Digits' type='int' value='12abc'/>"
        "<DataElem name='Letters' type='float' value='abc'/>"
        "<DataElem name='HalfPoint' type='point' x='7'/>"
        "<DataElem name='BareRect' type='rect'/>"
        "<DataElem name='NoValue' type='string'/>");
    EXPECT_TRUE(store.getBool("True", false));
    // For a bool, "true" counts, but neither another spelling nor the number 2 does.
    EXPECT_FALSE(store.getBool("Capital", true));
    EXPECT_FALSE(store.getBool("Two", true));
    // The result is 0 and not the default -1: the entry exists although its text was rejected.
    EXPECT_EQ(store.getInt("Digits", -1), 0) << "a number is taken only whole";
    EXPECT_EQ(store.getFloat("Letters", -1), 0.0f);
    EXPECT_EQ(store.getElem("HalfPoint")->GetPoint().x, 7);
    EXPECT_EQ(store.getElem("HalfPoint")->GetPoint().y, 0);
    EXPECT_EQ(store.getElem("BareRect")->GetRect().width, 0);
    // A string without a value attribute is an existing empty string, so the default is not used.
    EXPECT_EQ(store.getString("NoValue", "default"), "");
}

// A number that is not one takes the value of the same name and kind in the
// fallbacks (the values a new game starts with), with a log line naming it.
TEST_F(DataStoreXml, ANumberThatIsNotOneTakesItsFallback)
{
    DataStore fallbacks;
    fallbacks.setInt("Volume", 70);
    fallbacks.setFloat("MaxDirt", 100.0f);
    fallbacks.setString("Kind", "text");
    // One row for each outcome: a fallback of the same kind, "nan" refused as a number, a fallback
    // of another kind, and no fallback.
    document.Parse("<Store><DataElem name='Volume' type='int' value='1e30abc'/>"
                   "<DataElem name='MaxDirt' type='float' value='nan'/>"
                   "<DataElem name='Kind' type='int' value='x'/>"
                   "<DataElem name='Other' type='float' value='y'/></Store>");
    // The capture has to exist before the read, since the message is logged during ReadXml.
    LogCapture log;
    DataStore store;
    store.ReadXml(document.RootElement(), &fallbacks);
    EXPECT_EQ(store.getInt("Volume", -1), 70);
    EXPECT_EQ(store.getFloat("MaxDirt", -1.0f), 100.0f);
    EXPECT_EQ(store.getInt("Kind", -1), 0) << "a fallback of another kind is none";
    EXPECT_EQ(store.getFloat("Other", -1.0f), 0.0f) << "without a fallback";
    EXPECT_NE(log.Text().find("is \"1e30abc\", not a number; 70 is used"), std::string::npos) << log.Text();
}

TEST_F(DataStoreXml, ANameReadTwiceIsReadOverTheSameEntry)
{
    DataStore store = Read(
        "<DataElem name='List' type='array'><DataElem type='int' value='1'/></DataElem>"
        "<DataElem name='Score' type='int' value='5'/>"
        "<DataElem name='List' type='array'><DataElem type='int' value='2'/><DataElem type='int' value='3'/></DataElem>"
        "<DataElem name='Score' type='string' value='high'/>");
    const auto& list = store.getElem("List")->GetElements();
    // The second array is appended to the first, giving 1, 2, 3 and not just 2, 3.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].GetInt(), 3);
    EXPECT_EQ(store.getString("Score", ""), "high");
    // Reading the string changes the kind and the text, while the earlier number 5 stays in its
    // own field, as with the setters.
    EXPECT_EQ(store.getInt("Score", 0), 5);
}

TEST_F(DataStoreXml, ReadingEmptiesTheStoreFirst)
{
    DataStore store;
    store.setInt("Old", 1);
    Xml::TiXmlElement element("Store");
    // The element has no children, so anything left afterwards could only come from before the
    // read.
    store.ReadXml(&element);
    EXPECT_FALSE(store.findName("Old"));
}

TEST_F(DataStoreXml, MalformedElementsAreLoggedAndSkipped)
{
    LogCapture log;
    DataStore store;
    store.setInt("Kept", 0);
    // The line breaks put one case on each line, which lets the messages checked below be matched
    // to their element by line number.
    store = Read(
        "<DataElem name='Kept' type='int' value='1'/>\n"
        "<DataElem type='int' value='2'/>\n"
        "<DataElem name='Kept' type='Integer' value='3'/>\n"
        "<DataElem name='Untyped' value='4'/>\n"
        "<DataElem name='List' type='array'><DataElem type='int' value='5'/><DataElem type='list'/>"
        "<DataElem type='int' value='6'/></DataElem>");
    // The element with the unknown type carries the same name but is skipped before it touches the
    // entry, so 1 remains and not 3.
    EXPECT_EQ(store.getInt("Kept", 0), 1);
    EXPECT_FALSE(store.findName("Untyped"));
    const auto& list = store.getElem("List")->GetElements();
    ASSERT_EQ(list.size(), 3u);  // the unknown element holds its place as none
    EXPECT_EQ(list[1].GetKind(), DataElem::KindNone);
    EXPECT_EQ(list[2].GetInt(), 6);

    const std::string text = log.Text();
    EXPECT_NE(text.find("DataElem without \"name\" skipped (GameInfo.xml, line 2)"), std::string::npos) << text;
    EXPECT_NE(text.find("DataElem with the unknown type \"Integer\" (GameInfo.xml, line 3); valid types: none, int, "
                        "float, string, bool, point, rect, array"),
              std::string::npos);
    EXPECT_NE(text.find("DataElem with no type (GameInfo.xml, line 4)"), std::string::npos);
    EXPECT_NE(text.find("DataElem with the unknown type \"list\" (GameInfo.xml, line 5)"), std::string::npos);
}

}  // namespace
