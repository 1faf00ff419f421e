<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>BatchSummary</name>
    <message>
        <source>規則の誤りで打ち切り</source>
        <translation>stopped by a rule error</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>中止しました: </source>
        <translation>Stopped: </translation>
    </message>
    <message>
        <source> — Ctrl+Z で元に戻せます</source>
        <translation> — Ctrl+Z takes it back</translation>
    </message>
    <message numerus="yes">
        <source>%n 件の名前を変えました</source>
        <translation>
            <numerusform>%n renamed</numerusform>
            <numerusform>%n renamed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>temp にフォルダを %n 件作りました</source>
        <translation>
            <numerusform>%n folder made in temp</numerusform>
            <numerusform>%n folders made in temp</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 件を temp にコピーしました</source>
        <translation>
            <numerusform>%n copied to temp</numerusform>
            <numerusform>%n copied to temp</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 件は変更なし</source>
        <translation>
            <numerusform>%n unchanged</numerusform>
            <numerusform>%n unchanged</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 件は番号なし</source>
        <translation>
            <numerusform>%n without the number</numerusform>
            <numerusform>%n without the number</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 件が衝突</source>
        <translation>
            <numerusform>%n conflict</numerusform>
            <numerusform>%n conflicts</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 件が失敗</source>
        <translation>
            <numerusform>%n failed</numerusform>
            <numerusform>%n failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 件は未処理</source>
        <translation>
            <numerusform>%n not reached</numerusform>
            <numerusform>%n not reached</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 件を元に戻しました</source>
        <translation>
            <numerusform>%n item taken back</numerusform>
            <numerusform>%n items taken back</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 件は戻せませんでした</source>
        <translation>
            <numerusform>%n could not be taken back</numerusform>
            <numerusform>%n could not be taken back</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FolderFollower</name>
    <message>
        <source>監視の数が上限 (fs.inotify.max_user_watches) に達したため、フォルダ %1 の変更は表示に反映されません</source>
        <translation>The system&apos;s limit of watches (fs.inotify.max_user_watches) is reached: changes in the folder %1 will not show until it is read again</translation>
    </message>
    <message>
        <source>フォルダ %1 の変更は表示に反映されません (%2)</source>
        <translation>Changes in the folder %1 will not show until it is read again (%2)</translation>
    </message>
</context>
<context>
    <name>ostrel::AboutBox</name>
    <message>
        <source>Ostrel について</source>
        <translation>About Ostrel</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Ostrel %1&lt;/h3&gt;&lt;p&gt;フォルダ内の多数のファイルやフォルダの番号や大文字・小文字を一括で変換します。&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Ostrel %1&lt;/h3&gt;&lt;p&gt;Renumbers or changes the case of many files or folders of one folder at once.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;どの変換も、「編集」→「元に戻す」(Ctrl+Z) またはコマンド &lt;code style=&quot;white-space: nowrap&quot;&gt;ostrel-cli undo&lt;/code&gt; で、そっくり元に戻せます。プログラムを閉じた後でも戻せます。&lt;/p&gt;&lt;p&gt;ライセンス: プロプライエタリ (© 2026 Ostrel developers. All rights reserved.)&lt;/p&gt;</source>
        <translation>&lt;p&gt;Every batch can be taken back exactly with Edit → Undo (Ctrl+Z) or the command &lt;code style=&quot;white-space: nowrap&quot;&gt;ostrel-cli undo&lt;/code&gt;, even after the program was closed.&lt;/p&gt;&lt;p&gt;Licence: proprietary (© 2026 Ostrel developers. All rights reserved.)&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>ostrel::BatchProgressWindow</name>
    <message>
        <source>変換中</source>
        <translation>Converting</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>%1 / %2 個</source>
        <translation>%1 / %2 items</translation>
    </message>
    <message>
        <source>%1 コピーしました</source>
        <translation>%1 copied</translation>
    </message>
    <message>
        <source>中止しています…</source>
        <translation>Stopping…</translation>
    </message>
</context>
<context>
    <name>ostrel::GuideWindow</name>
    <message>
        <source>Ostrel の使い方</source>
        <translation>How to use Ostrel</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Ostrel の使い方&lt;/h3&gt;&lt;ol&gt;&lt;li&gt;左上でドライブを、その下のフォルダ一覧でフォルダを選びます (ダブルクリックで開きます)。&lt;/li&gt;&lt;li&gt;右上で「File」(ファイル) か「Folder」(フォルダ) を選び、右の一覧で変換する項目を選びます (Ctrl+クリック、Shift+クリック、Ctrl+A で複数選べます)。&lt;/li&gt;&lt;li&gt;「数値」ページ: 「位置」は名前の何番目の数字を変えるか、「増減」はいくつ足すか (マイナスで引きます) です。桁数はそのまま保たれます。結果は元の名前のまま残し、新しい名前のコピーをサブフォルダ temp に作ります。&lt;/li&gt;&lt;li&gt;「文字」ページ: 「種類」で大文字→小文字 か 小文字→大文字 を選びます。名前はその場で変わります。&lt;/li&gt;&lt;li&gt;「サンプル」に最初に選んだ項目の変換前と変換後が出ます。すべての項目の新しい名前と衝突は「表示」→「変換一覧」(Ctrl+L) で確かめられます。&lt;/li&gt;&lt;li&gt;「変換」(Alt+M) で実行します。結果はウィンドウ下の行に出ます。&lt;/li&gt;&lt;/ol&gt;&lt;p&gt;&lt;b&gt;元に戻す:&lt;/b&gt; どの変換も「編集」→「元に戻す」(Ctrl+Z) で、そっくり元に戻せます。プログラムを閉じた後でも、コマンド &lt;code style=&quot;white-space: nowrap&quot;&gt;ostrel-cli undo&lt;/code&gt; でも戻せます。&lt;/p&gt;&lt;p&gt;&lt;b&gt;安全のために:&lt;/b&gt; 既存のファイルやフォルダを上書きすることはありません。ぶつかる項目は「衝突」として残し、ほかの項目の変換は続けます。&lt;/p&gt;&lt;p&gt;詳しくは &lt;code&gt;man ostrel&lt;/code&gt; と &lt;code&gt;man ostrel-cli&lt;/code&gt; を見てください。&lt;/p&gt;</source>
        <translation>&lt;h3&gt;How to use Ostrel&lt;/h3&gt;&lt;ol&gt;&lt;li&gt;Choose a drive at the top left and a folder in the folder list below it (double-click opens it).&lt;/li&gt;&lt;li&gt;At the top right choose “File” or “Folder”, and select the items to convert in the list below (Ctrl+click, Shift+click and Ctrl+A select several).&lt;/li&gt;&lt;li&gt;The “Number” page: “Position” is which number of the name changes, “Amount” how much is added (negative to subtract). The number keeps its width. The items keep their names; copies under the new names are made in the sub-folder temp.&lt;/li&gt;&lt;li&gt;The “Case” page: “Kind” chooses upper to lower or lower to upper case. The names change in place.&lt;/li&gt;&lt;li&gt;“Sample” shows the first selected item before and after. View → List of New Names (Ctrl+L) shows every new name and every conflict.&lt;/li&gt;&lt;li&gt;“Make the New Names” (Alt+M) runs the batch. The line at the bottom of the window says what was done.&lt;/li&gt;&lt;/ol&gt;&lt;p&gt;&lt;b&gt;Undo:&lt;/b&gt; every batch can be taken back exactly with Edit → Undo (Ctrl+Z), and even after the program was closed with the command &lt;code style=&quot;white-space: nowrap&quot;&gt;ostrel-cli undo&lt;/code&gt;.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Safety:&lt;/b&gt; no existing file or folder is ever replaced. An item whose new name is taken is left alone as a “conflict”, and the other items are still converted.&lt;/p&gt;&lt;p&gt;For more, see &lt;code&gt;man ostrel&lt;/code&gt; and &lt;code&gt;man ostrel-cli&lt;/code&gt;.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ostrel::PlanModel</name>
    <message>
        <source>今の名前</source>
        <translation>Name now</translation>
    </message>
    <message>
        <source>変換後の名前</source>
        <translation>New name</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>Status</translation>
    </message>
</context>
<context>
    <name>ostrel::PlanWindow</name>
    <message>
        <source>変換一覧</source>
        <translation>List of New Names</translation>
    </message>
    <message>
        <source>変換</source>
        <translation>Make the New Names</translation>
    </message>
    <message>
        <source>%1 件中 %2 件が衝突</source>
        <translation>%2 of %1 in conflict</translation>
    </message>
</context>
<context>
    <name>ostrel::TDirectoryListBox</name>
    <message>
        <source>フォルダ %1 がなくなったため、%2 を表示します</source>
        <translation>The folder %1 is gone; showing %2</translation>
    </message>
</context>
<context>
    <name>ostrel::TForm1</name>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>使い方(&amp;H)</source>
        <translation>&amp;How to Use</translation>
    </message>
    <message>
        <source>Ostrel について(&amp;A)</source>
        <translation>&amp;About Ostrel</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>変換一覧(&amp;L)</source>
        <translation>&amp;List of New Names</translation>
    </message>
    <message>
        <source>数値</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Case</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>増減</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>種類</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>大文字→小文字</source>
        <translation>Upper to lower</translation>
    </message>
    <message>
        <source>小文字→大文字</source>
        <translation>Lower to upper</translation>
    </message>
    <message>
        <source>サンプル</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Before：</source>
        <translation>Before:</translation>
    </message>
    <message>
        <source>After  ：</source>
        <translation>After:</translation>
    </message>
    <message>
        <source>変換(&amp;M)</source>
        <translation>&amp;Make the New Names</translation>
    </message>
</context>
</TS>
