// The save-format peer: the save classes as a .NET-family program declares them, serialised
// with the runtime's own BinaryFormatter. It checks the files our writer produces, writes files
// of its own for our reader, and times its formatter for comparison with ours.
//
//   mono SavePeer.exe check DIR   reads DIR/ours/*.dat (each checked against its .txt), writes each
//                                 back to DIR/back/, and writes its own cases to DIR/peer/
//   mono SavePeer.exe bench N     times N serialisations and deserialisations of a first launch
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

namespace Peer.Model {

public enum IngredientType : int { CoffeeBeans = 0, Milk = 1, Sugar = 2, BlueBerry = 3, BlueBerrySmothie = 4, Espresso = 5, WarmMilk = 6 }

[Serializable] public class RecipeData { public int recipeID; public bool isUnlocked; public bool ReciepTutorialFinished; }
[Serializable] public class IngredientData { public IngredientType ingredientType; public int ingredientAmount; }
[Serializable] public class CustomerManagerData { public bool routeOneUnlockedData; public bool routeTwoUnlockedData; }
[Serializable] public class GameplayManagerData { public int currentDay = 0; public int currentLevel = 1; public int totalXP = 0; }

[Serializable] public class GameData {
    public float money;
    public float moneyMultiplier;
    public List<RecipeData> recipData;
    public List<IngredientData> ingredientData;
    public CustomerManagerData customerManagerData;
    public GameplayManagerData gameplayManagerData;
    public int currentUpgradeSteps;
    public float currentGameExperience;
}

// Maps the game's type names to these classes; anything else in a file is refused.
public class SaveBinder : SerializationBinder {
    public const string OurLibrary = "Brewline.Save, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    readonly Dictionary<string, Type> types = new Dictionary<string, Type>();

    public SaveBinder() {
        foreach (Type t in new Type[] { typeof(GameData), typeof(RecipeData), typeof(IngredientData), typeof(CustomerManagerData),
                                        typeof(GameplayManagerData), typeof(IngredientType) }) {
            string ours = "Brewline.Save." + t.Name;
            types[ours] = t;
            types[ours + "[]"] = t.MakeArrayType();
            types["System.Collections.Generic.List`1[[" + ours + ", " + OurLibrary + "]]"] = typeof(List<>).MakeGenericType(t);
        }
    }

    public override Type BindToType(string assemblyName, string typeName) {
        Type t;
        if (types.TryGetValue(typeName, out t)) {
            bool system = typeName.StartsWith("System.", StringComparison.Ordinal);
            if (system || assemblyName == OurLibrary) return t;
        }
        throw new SerializationException("unexpected type " + typeName + " in " + assemblyName);
    }
}

public static class Canonical {
    static string Bits(float f) { return BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }
    static string B(bool b) { return b ? "1" : "0"; }

    // The same text the C++ side makes of its GameData: one value per line, floats as their bits.
    public static string Of(GameData d) {
        var s = new StringBuilder();
        s.Append("money=").Append(Bits(d.money)).Append('\n');
        s.Append("moneyMultiplier=").Append(Bits(d.moneyMultiplier)).Append('\n');
        if (d.recipData == null) s.Append("recipData=null\n");
        else {
            s.Append("recipData=").Append(d.recipData.Count).Append('\n');
            foreach (var r in d.recipData) s.Append("recipe=").Append(r.recipeID).Append(' ').Append(B(r.isUnlocked)).Append(' ').Append(B(r.ReciepTutorialFinished)).Append('\n');
        }
        if (d.ingredientData == null) s.Append("ingredientData=null\n");
        else {
            s.Append("ingredientData=").Append(d.ingredientData.Count).Append('\n');
            foreach (var i in d.ingredientData) s.Append("ingredient=").Append((int)i.ingredientType).Append(' ').Append(i.ingredientAmount).Append('\n');
        }
        if (d.customerManagerData == null) s.Append("customerManagerData=null\n");
        else s.Append("customerManagerData=").Append(B(d.customerManagerData.routeOneUnlockedData)).Append(' ').Append(B(d.customerManagerData.routeTwoUnlockedData)).Append('\n');
        if (d.gameplayManagerData == null) s.Append("gameplayManagerData=null\n");
        else {
            var g = d.gameplayManagerData;
            s.Append("gameplayManagerData=").Append(g.currentDay).Append(' ').Append(g.currentLevel).Append(' ').Append(g.totalXP).Append('\n');
        }
        s.Append("currentUpgradeSteps=").Append(d.currentUpgradeSteps).Append('\n');
        s.Append("currentGameExperience=").Append(Bits(d.currentGameExperience)).Append('\n');
        return s.ToString();
    }
}

public static class Cases {
    public static GameData FirstLaunch() {
        var d = new GameData();
        d.recipData = new List<RecipeData>();
        for (int id = 0; id < 8; ++id) d.recipData.Add(new RecipeData { recipeID = id, isUnlocked = id < 2 });
        d.ingredientData = new List<IngredientData>();
        for (int t = 0; t < 7; ++t) d.ingredientData.Add(new IngredientData { ingredientType = (IngredientType)t, ingredientAmount = t == 0 ? -1 : 5 });
        d.customerManagerData = new CustomerManagerData();
        d.gameplayManagerData = new GameplayManagerData();
        return d;
    }

    static GameData MidGame() {
        var d = FirstLaunch();
        d.money = 123.5f;
        foreach (var r in d.recipData) { r.isUnlocked = r.recipeID < 5; r.ReciepTutorialFinished = r.recipeID < 4; }
        d.ingredientData[1].ingredientAmount = 0;
        d.ingredientData[2].ingredientAmount = 17;
        var six = new List<IngredientData>();  // the seventh is one the catalogue no longer has
        for (int i = 0; i < 6; ++i) six.Add(d.ingredientData[i]);
        d.ingredientData = six;
        d.customerManagerData = new CustomerManagerData { routeOneUnlockedData = true };
        d.gameplayManagerData = new GameplayManagerData { currentDay = 6, currentLevel = 3, totalXP = 420 };
        return d;
    }

    // Each case, and whether its lists were filled by Add alone (so our writer makes the same bytes).
    public static List<KeyValuePair<string, GameData>> All(out HashSet<string> builtByAdd) {
        var all = new List<KeyValuePair<string, GameData>>();
        builtByAdd = new HashSet<string> { "first_launch", "mid_game", "null_records", "empty_lists", "extreme_values" };
        all.Add(new KeyValuePair<string, GameData>("first_launch", FirstLaunch()));
        all.Add(new KeyValuePair<string, GameData>("mid_game", MidGame()));
        all.Add(new KeyValuePair<string, GameData>("null_records", new GameData { money = 5f }));
        var empty = FirstLaunch();
        empty.recipData = new List<RecipeData>();
        empty.ingredientData = new List<IngredientData>();
        all.Add(new KeyValuePair<string, GameData>("empty_lists", empty));

        var roomy = FirstLaunch();
        roomy.recipData = new List<RecipeData>(16);
        for (int id = 0; id < 3; ++id) roomy.recipData.Add(new RecipeData { recipeID = id, isUnlocked = true });
        roomy.ingredientData.RemoveRange(3, 4);
        all.Add(new KeyValuePair<string, GameData>("capacity_over_count", roomy));

        var shared = FirstLaunch();
        var twice = new RecipeData { recipeID = 42, isUnlocked = true, ReciepTutorialFinished = true };
        shared.recipData = new List<RecipeData> { twice, new RecipeData { recipeID = 7 }, twice, new RecipeData { recipeID = 9 } };
        all.Add(new KeyValuePair<string, GameData>("shared_record", shared));

        var extreme = MidGame();
        extreme.money = float.MaxValue;
        extreme.moneyMultiplier = float.NaN;
        extreme.currentGameExperience = float.NegativeInfinity;
        extreme.currentUpgradeSteps = int.MinValue;
        extreme.recipData[0].recipeID = int.MinValue;
        extreme.recipData[1].recipeID = int.MaxValue;
        extreme.ingredientData[0].ingredientType = (IngredientType)int.MinValue;  // not the indexer: that counts as a change
        extreme.ingredientData[0].ingredientAmount = int.MinValue;
        extreme.gameplayManagerData = new GameplayManagerData { currentDay = int.MaxValue, currentLevel = -1, totalXP = int.MinValue };
        all.Add(new KeyValuePair<string, GameData>("extreme_values", extreme));
        all.Add(new KeyValuePair<string, GameData>("types_when_needed", MidGame()));
        return all;
    }

}

public static class Program {
    static BinaryFormatter Formatter(bool typesWhenNeeded) {
        var f = new BinaryFormatter();
        if (typesWhenNeeded) f.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
        return f;
    }

    static int Check(string dir) {
        int failures = 0;
        Directory.CreateDirectory(Path.Combine(dir, "back"));
        Directory.CreateDirectory(Path.Combine(dir, "peer"));
        var files = Directory.GetFiles(Path.Combine(dir, "ours"), "*.dat");
        Array.Sort(files, StringComparer.Ordinal);
        foreach (string file in files) {
            string name = Path.GetFileNameWithoutExtension(file);
            try {
                var reader = new BinaryFormatter();
                reader.Binder = new SaveBinder();
                GameData d;
                using (var s = File.OpenRead(file)) d = (GameData)reader.Deserialize(s);
                string expected = File.ReadAllText(Path.ChangeExtension(file, ".txt"));
                string actual = Canonical.Of(d);
                if (actual != expected) {
                    ++failures;
                    Console.WriteLine("FAIL ours/" + name + ": read\n" + actual + "expected\n" + expected);
                    continue;
                }
                using (var s = File.Create(Path.Combine(dir, "back", name + ".dat"))) Formatter(false).Serialize(s, d);
                Console.WriteLine("OK ours/" + name);
            } catch (Exception e) {
                ++failures;
                Console.WriteLine("FAIL ours/" + name + ": " + e.GetType().Name + ": " + e.Message);
            }
        }
        HashSet<string> builtByAdd;
        foreach (var c in Cases.All(out builtByAdd)) {
            string path = Path.Combine(dir, "peer", c.Key);
            using (var s = File.Create(path + ".dat")) Formatter(c.Key == "types_when_needed").Serialize(s, c.Value);
            File.WriteAllText(path + ".txt", Canonical.Of(c.Value));
            if (builtByAdd.Contains(c.Key)) File.WriteAllText(path + ".add-only", "");
            Console.WriteLine("WROTE peer/" + c.Key);
        }
        return failures == 0 ? 0 : 1;
    }

    static int Bench(int n) {
        GameData data = Cases.FirstLaunch();
        var formatter = Formatter(false);
        var stream = new MemoryStream();
        formatter.Serialize(stream, data);
        byte[] bytes = stream.ToArray();
        for (int i = 0; i < n / 10 + 100; ++i) {  // warm up the JIT and the formatter's caches
            stream.SetLength(0);
            formatter.Serialize(stream, data);
            formatter.Deserialize(new MemoryStream(bytes));
        }
        var watch = Stopwatch.StartNew();
        for (int i = 0; i < n; ++i) {
            stream.SetLength(0);
            formatter.Serialize(stream, data);
        }
        double write = watch.Elapsed.TotalMilliseconds * 1000.0 / n;
        watch.Restart();
        for (int i = 0; i < n; ++i) formatter.Deserialize(new MemoryStream(bytes));
        double read = watch.Elapsed.TotalMilliseconds * 1000.0 / n;
        Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "peer write first launch: {0:F2} us ({1} bytes)", write, bytes.Length));
        Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "peer read first launch: {0:F2} us", read));
        return 0;
    }

    public static int Main(string[] args) {
        if (args.Length == 2 && args[0] == "check") return Check(args[1]);
        if (args.Length == 2 && args[0] == "bench") return Bench(int.Parse(args[1], CultureInfo.InvariantCulture));
        Console.Error.WriteLine("usage: SavePeer.exe check DIR | bench N");
        return 2;
    }
}

}
